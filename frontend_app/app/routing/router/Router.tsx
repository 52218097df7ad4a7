import { createContext, useCallback, useContext, useMemo, useSyncExternalStore, type ReactNode } from 'react';
import type { NavigateOptions, RouterHistory, RouterLocation } from './history';
import { matchRoutes, type AppRoute, type RouteParams } from './matchRoute';
import { RouteErrorBoundary } from './RouteErrorBoundary';

interface RouterState {
  history: RouterHistory;
  location: RouterLocation;
}

interface RouteState {
  params: RouteParams;
  outlet: ReactNode;
}

const RouterContext = createContext<RouterState | null>(null);
const RouteContext = createContext<RouteState>({ params: {}, outlet: null });

function useRouter(): RouterState {
  const router = useContext(RouterContext);
  if (!router) throw new Error('This component must be rendered inside a Router');
  return router;
}

/** Renders the page of `routes` matching `pathname` inside its layouts; nothing when none matches. */
function MatchedRoute({ routes, pathname }: { routes: AppRoute[]; pathname: string }) {
  const match = matchRoutes(routes, pathname);
  if (!match) return null;
  return match.elements.reduceRight<ReactNode>(
    (outlet, element) => <RouteContext.Provider value={{ params: match.params, outlet }}>{element}</RouteContext.Provider>,
    null,
  );
}

/**
 * Follows `history` and renders the route of `routes` at its location, or `children` as they are
 * (a single page rendered at an address).
 */
export function Router({ history, routes, children }: { history: RouterHistory; routes?: AppRoute[]; children?: ReactNode }) {
  const read = () => history.location;
  const location = useSyncExternalStore(history.listen, read, read);
  const state = useMemo(() => ({ history, location }), [history, location]);
  return (
    <RouterContext.Provider value={state}>
      {routes ? (
        <RouteErrorBoundary address={location.key}>
          <MatchedRoute routes={routes} pathname={location.pathname} />
        </RouteErrorBoundary>
      ) : (
        children
      )}
    </RouterContext.Provider>
  );
}

/** Where the layout shows the page of the nested route. */
export function Outlet() {
  return <>{useContext(RouteContext).outlet}</>;
}

export function useLocation(): RouterLocation {
  return useRouter().location;
}

/** Moves to an address; the function stays the same for the life of the router. */
export function useNavigate(): (to: string, options?: NavigateOptions) => void {
  const { history } = useRouter();
  return useCallback((to: string, options?: NavigateOptions) => history.navigate(to, options), [history]);
}

/** The `:name` segments of the matched route, decoded. */
export function useParams(): RouteParams {
  return useContext(RouteContext).params;
}

export function useSearchParams(): URLSearchParams {
  const { search } = useLocation();
  return useMemo(() => new URLSearchParams(search), [search]);
}
