import type { ReactNode } from 'react';

/**
 * One entry of a route table: a page at `path`, or (without a path) a layout around the routes in
 * `children`. Paths are absolute; `:name` takes one segment as a parameter, `*` takes any address.
 */
export interface AppRoute {
  path?: string;
  element: ReactNode;
  children?: AppRoute[];
}

export type RouteParams = Readonly<Record<string, string>>;

export interface RouteMatch {
  /** The elements from the outermost layout to the page. */
  elements: ReactNode[];
  params: RouteParams;
}

// A segment that is not valid percent-encoding is compared and handed over as it is.
function decodeSegment(segment: string): string {
  try {
    return decodeURIComponent(segment);
  } catch {
    return segment;
  }
}

const segmentsOf = (path: string) => path.split('/').filter((segment) => segment !== '');

/** The parameters of `pathname` under `pattern`, or null when it does not match (segments ignore case). */
export function matchPath(pattern: string, pathname: string): RouteParams | null {
  if (pattern === '*') return {};
  const wanted = segmentsOf(pattern);
  const given = segmentsOf(pathname).map(decodeSegment);
  if (wanted.length !== given.length) return null;
  const params: Record<string, string> = {};
  for (const [i, segment] of wanted.entries()) {
    if (segment.startsWith(':')) params[segment.slice(1)] = given[i]!;
    else if (segment.toLowerCase() !== given[i]!.toLowerCase()) return null;
  }
  return params;
}

/** The first route, in table order, that matches `pathname`, with the layouts around it. */
export function matchRoutes(routes: AppRoute[], pathname: string): RouteMatch | null {
  for (const route of routes) {
    if (route.children) {
      const inner = matchRoutes(route.children, pathname);
      if (inner) return { elements: [route.element, ...inner.elements], params: inner.params };
    } else if (route.path !== undefined) {
      const params = matchPath(route.path, pathname);
      if (params) return { elements: [route.element], params };
    }
  }
  return null;
}
