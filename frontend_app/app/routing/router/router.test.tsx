// @vitest-environment jsdom
import { act, cleanup, fireEvent, render, screen, waitFor } from '@testing-library/react';
import { useState } from 'react';
import { afterEach, describe, expect, it, vi } from 'vitest';
import { createBrowserHistory, createMemoryHistory } from './history';
import { Link, Navigate } from './Link';
import { matchPath, matchRoutes, type AppRoute } from './matchRoute';
import { Outlet, Router, useLocation, useParams, useSearchParams } from './Router';

afterEach(() => {
  cleanup();
  window.history.replaceState(null, '', '/');
});

describe('matchPath', () => {
  it.each([
    ['/vaults/:id', '/vaults/abc', { id: 'abc' }],
    ['/vaults/:id', '/vaults/a%20b%2Fc', { id: 'a b/c' }],
    ['/vaults/:id', '/vaults/%E0%A4%A', { id: '%E0%A4%A' }],
    ['/vaults/:id', '/vaults/abc/', { id: 'abc' }],
    ['/login', '/LOGIN', {}],
    ['/login', '/login/', {}],
    ['/', '/', {}],
    ['*', '/any/thing', {}],
    ['/vaults/:id', '/vaults', null],
    ['/vaults/:id', '/vaults/a/b', null],
    ['/login', '/logins', null],
    ['/', '/login', null],
  ])('%s against %s → %j', (pattern, pathname, expected) => {
    expect(matchPath(pattern, pathname)).toEqual(expected);
  });
});

describe('matchRoutes', () => {
  const routes: AppRoute[] = [
    { path: '/login', element: 'login' },
    { element: 'guard', children: [{ path: '/vaults/:id', element: 'editor' }] },
    { path: '*', element: 'fallback' },
  ];

  it.each([
    ['/login', ['login'], {}],
    ['/vaults/v1', ['guard', 'editor'], { id: 'v1' }],
    ['/vaults', ['fallback'], {}],
  ])('%s → %j', (pathname, elements, params) => {
    expect(matchRoutes(routes, pathname)).toEqual({ elements, params });
  });

  it('finds nothing without a fallback', () => {
    expect(matchRoutes(routes.slice(0, 2), '/nowhere')).toBeNull();
  });
});

function Here() {
  const location = useLocation();
  const { id = '' } = useParams();
  const search = useSearchParams();
  return (
    <p data-testid="here">
      {location.pathname} id={id} tab={search.get('tab') ?? ''} state={JSON.stringify(location.state)}
    </p>
  );
}

const here = () => screen.getByTestId('here').textContent;

const pageRoutes: AppRoute[] = [
  {
    path: '/start',
    element: (
      <>
        <Link to="/vaults/v%201?tab=notes">open</Link>
        <Here />
      </>
    ),
  },
  {
    element: (
      <section>
        guarded <Outlet />
      </section>
    ),
    children: [{ path: '/vaults/:id', element: <Here /> }],
  },
  { path: '/old', element: <Navigate to="/start" replace /> },
];

describe('Router in a browser tab', () => {
  it('moves on a link click without reloading, and back and forward move between the pages', async () => {
    window.history.replaceState(null, '', '/start');
    render(<Router history={createBrowserHistory()} routes={pageRoutes} />);
    const before = window.history.length;

    fireEvent.click(screen.getByRole('link', { name: 'open' }));
    expect(here()).toBe('/vaults/v%201 id=v 1 tab=notes state=null');
    expect(screen.getByText(/guarded/)).toBeTruthy();
    expect(window.location.pathname).toBe('/vaults/v%201');
    expect(window.history.length).toBe(before + 1);

    act(() => window.history.back());
    await waitFor(() => expect(here()).toBe('/start id= tab= state=null'));
    act(() => window.history.forward());
    await waitFor(() => expect(here()).toBe('/vaults/v%201 id=v 1 tab=notes state=null'));
  });

  it.each([
    ['ctrl', { ctrlKey: true }],
    ['meta', { metaKey: true }],
    ['shift', { shiftKey: true }],
    ['middle button', { button: 1 }],
  ])('leaves a %s click on a link to the browser', (_name, modifiers) => {
    window.history.replaceState(null, '', '/start');
    render(<Router history={createBrowserHistory()} routes={pageRoutes} />);
    const handled = fireEvent.click(screen.getByRole('link', { name: 'open' }), modifiers);
    expect(handled).toBe(true);
    expect(window.location.pathname).toBe('/start');
  });

  it('redirects in place, and keeps the state of a navigation with its history entry', () => {
    window.history.replaceState(null, '', '/old');
    const history = createBrowserHistory();
    const before = window.history.length;
    render(<Router history={history} routes={pageRoutes} />);
    expect(here()).toBe('/start id= tab= state=null');
    expect(window.history.length).toBe(before);

    act(() => history.navigate('/vaults/v2', { state: { welcome: true } }));
    expect(here()).toBe('/vaults/v2 id=v2 tab= state={"welcome":true}');
    // A reload reads the entry again.
    expect(createBrowserHistory().location.state).toEqual({ welcome: true });
  });
});

describe('Router in memory', () => {
  it('keeps paths as written, replaces or adds entries, and tells listeners', () => {
    const history = createMemoryHistory(['/a', '/b?x=1#top'], 0);
    expect(history.location).toMatchObject({ pathname: '/a', search: '', hash: '' });
    const seen: string[] = [];
    history.listen(() => seen.push(`${history.location.pathname}${history.location.search}${history.location.hash}`));
    history.navigate('/c d?y=2#end');
    history.navigate('/e', { replace: true, state: 7 });
    expect(seen).toEqual(['/c d?y=2#end', '/e']);
    expect(history.location.state).toBe(7);
  });
});

describe('Router around its pages', () => {
  function Broken(): never {
    throw new TypeError('Failed to fetch dynamically imported module');
  }
  function Counter() {
    const [count, setCount] = useState(0);
    return (
      <button type="button" onClick={() => setCount(count + 1)}>
        {useParams().id} clicked {count}
      </button>
    );
  }
  const routes: AppRoute[] = [
    { path: '/broken', element: <Broken /> },
    { path: '/count/:id', element: <Counter /> },
  ];

  it('shows what a page threw instead of an empty window, until the user moves on', () => {
    const quiet = vi.spyOn(console, 'error').mockImplementation(() => undefined);
    const history = createMemoryHistory(['/broken']);
    render(<Router history={history} routes={routes} />);
    expect(screen.getByRole('alert').textContent).toContain('Unexpected Application Error');
    expect(screen.getByRole('alert').textContent).toContain('Failed to fetch dynamically imported module');
    act(() => history.navigate('/count/a'));
    expect(screen.queryByRole('alert')).toBeNull();
    expect(screen.getByRole('button').textContent).toBe('a clicked 0');
    quiet.mockRestore();
  });

  it('keeps a page and its state when only its parameters or its entry change', () => {
    const history = createMemoryHistory(['/count/a']);
    render(<Router history={history} routes={routes} />);
    fireEvent.click(screen.getByRole('button'));
    act(() => history.navigate('/count/b'));
    act(() => history.navigate('/count/b', { replace: true, state: null }));
    expect(screen.getByRole('button').textContent).toBe('b clicked 1');
  });
});
