/** Where the application is: the address parts the pages read, and the state a navigation left. */
export interface RouterLocation {
  readonly pathname: string;
  readonly search: string;
  readonly hash: string;
  readonly state: unknown;
  /** Tells entries of the same address apart. */
  readonly key: string;
}

export interface NavigateOptions {
  /** Replaces the current history entry instead of adding one. */
  replace?: boolean;
  /** Kept with the entry; the page at the new address reads it from its location. */
  state?: unknown;
}

/** A list of addresses the router follows and moves through. */
export interface RouterHistory {
  readonly location: RouterLocation;
  navigate(to: string, options?: NavigateOptions): void;
  /** Called after every change of location, including the browser's back and forward. */
  listen(listener: () => void): () => void;
}

/** What each history entry carries; the shape earlier builds wrote too, so reloaded entries keep their state. */
interface EntryState {
  usr: unknown;
  key: string;
}

const newKey = () => Math.random().toString(36).slice(2, 10);

function locationOf(url: URL, state: unknown, key: string): RouterLocation {
  return { pathname: url.pathname, search: url.search, hash: url.hash, state, key };
}

/** An absolute path split as it is written, without the encoding a browser would add. */
function parsePath(path: string, state: unknown): RouterLocation {
  const hashAt = path.indexOf('#');
  const hash = hashAt < 0 ? '' : path.slice(hashAt);
  const beforeHash = hashAt < 0 ? path : path.slice(0, hashAt);
  const searchAt = beforeHash.indexOf('?');
  const search = searchAt < 0 ? '' : beforeHash.slice(searchAt);
  const pathname = searchAt < 0 ? beforeHash : beforeHash.slice(0, searchAt);
  return { pathname: pathname || '/', search, hash, state, key: newKey() };
}

function listeners() {
  const registered = new Set<() => void>();
  return {
    add(listener: () => void) {
      registered.add(listener);
      return () => void registered.delete(listener);
    },
    notify() {
      for (const listener of [...registered]) listener();
    },
  };
}

/** The browser's own history: addresses in the address bar, back and forward through `popstate`. */
export function createBrowserHistory(win: Window = window): RouterHistory {
  const read = (): RouterLocation => {
    const entry = win.history.state as Partial<EntryState> | null;
    return locationOf(new URL(win.location.href), entry?.usr ?? null, entry?.key ?? 'default');
  };
  let location = read();
  const changed = listeners();
  const update = () => {
    location = read();
    changed.notify();
  };
  win.addEventListener('popstate', update);
  return {
    get location() {
      return location;
    },
    navigate(to, { replace = false, state = null } = {}) {
      const url = new URL(to, win.location.href);
      const entry: EntryState = { usr: state, key: newKey() };
      if (replace) win.history.replaceState(entry, '', url.href);
      else win.history.pushState(entry, '', url.href);
      update();
    },
    listen: changed.add,
  };
}

/** A history in memory, for rendering outside a browser tab (the build's prerender, tests); paths are absolute. */
export function createMemoryHistory(paths: string[] = ['/'], index = paths.length - 1): RouterHistory {
  const entries = paths.map((path) => parsePath(path, null));
  let current = index;
  const changed = listeners();
  return {
    get location() {
      return entries[current]!;
    },
    navigate(to, { replace = false, state = null } = {}) {
      const next = parsePath(to, state);
      if (replace) entries[current] = next;
      else {
        entries.splice(current + 1, entries.length, next);
        current += 1;
      }
      changed.notify();
    },
    listen: changed.add,
  };
}
