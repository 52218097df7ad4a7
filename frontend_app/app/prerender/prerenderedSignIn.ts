/** The one address whose page the build writes into the HTML ahead of any script. */
export const PRERENDERED_PATH = '/login';

/** Set on the document element by `settleWrittenSignInPage` when the written page is not this address's. */
export const SET_ASIDE_ATTRIBUTE = 'data-sign-in-page';
const SET_ASIDE = 'set-aside';

/** Keeps a written page that was set aside out of sight until the application replaces it. */
export const SET_ASIDE_STYLE = `html[${SET_ASIDE_ATTRIBUTE}=${SET_ASIDE}] #root{visibility:hidden}`;

/**
 * Runs in the head, before the body is parsed: the start addresses move on to the sign-in page
 * (replacing the history entry, as their redirects would), and the written sign-in page is set
 * aside where it is not what the first render shows: another address, a query the page reads,
 * the light theme, or identity-provider buttons remembered from the last visit. The theme and the accent colour the application will put on (the stored
 * ones, else dark and `defaultAccent`) are put on at once, so coming alive changes no colour.
 * The build inlines this function's source, so it names nothing outside itself.
 */
export function settleWrittenSignInPage(defaultAccent: string): void {
  const root = document.documentElement;
  if (location.pathname === '/' || location.pathname === '/index.html') history.replaceState(history.state, '', '/login');
  let light = false;
  let accent = defaultAccent;
  try {
    const record = localStorage.getItem('quorrelstead-theme') ?? localStorage.getItem('quill-moss-theme');
    const state = record === null ? null : (JSON.parse(record) as { state?: { mode?: unknown; primaryColor?: unknown } } | null)?.state;
    light = state?.mode === 'light';
    if (typeof state?.primaryColor === 'string' && state.primaryColor !== '') accent = state.primaryColor;
  } catch {
    // A damaged record leaves the default theme, which is the written one.
  }
  root.style.setProperty('--accent', accent);
  if (light) {
    // The page's dark first paint gives way to the light palette, whose variables the inlined styles carry.
    root.classList.add('light');
    root.style.background = '';
    root.style.colorScheme = 'light';
  }
  let providers = false;
  try {
    const remembered: unknown = JSON.parse(localStorage.getItem('quorrelstead-sign-in-providers') ?? '[]');
    providers = Array.isArray(remembered) && remembered.length > 0;
  } catch {
    // A damaged record is not drawn by the page either.
  }
  const signInAddress = location.pathname === '/login' || location.pathname === '/login/';
  if (!signInAddress || location.search !== '' || light || providers) {
    root.setAttribute('data-sign-in-page', 'set-aside');
    return;
  }
  // A button pressed before the page is alive does nothing by itself; the page presses it again once it is.
  const early: Element[] = [];
  (window as Window & { qlsEarlyClicks?: Element[] }).qlsEarlyClicks = early;
  document.addEventListener(
    'click',
    (event) => {
      const button = event.target instanceof Element ? event.target.closest('#root button') : null;
      if (button && (window as Window & { qlsEarlyClicks?: Element[] }).qlsEarlyClicks === early) early.push(button);
    },
    true,
  );
}

type WithEarlyClicks = Window & { qlsEarlyClicks?: HTMLElement[] };

/**
 * Presses again, in order, the buttons of the written page that were pressed before it came alive,
 * and stops keeping them. Called once the page has hydrated.
 */
export function replayEarlyClicks(target: WithEarlyClicks = window): void {
  const early = target.qlsEarlyClicks;
  delete target.qlsEarlyClicks;
  for (const button of early ?? []) if (button.isConnected) button.click();
}

/** Removes the written sign-in page from `container`, for a page that renders something else there. */
export function discardWrittenSignInPage(container: HTMLElement, root: HTMLElement = document.documentElement): void {
  delete (window as WithEarlyClicks).qlsEarlyClicks;
  container.replaceChildren();
  root.removeAttribute(SET_ASIDE_ATTRIBUTE);
}

/**
 * Whether the application should hydrate the page written into `container`: it must not have been
 * set aside, and the address must still be the sign-in page's (a page may move on before the
 * application arrives). Otherwise the written page is removed, so the application renders from nothing.
 */
export function takeWrittenSignInPage(container: HTMLElement, root: HTMLElement = document.documentElement, address: Location = location): boolean {
  const signInAddress = (address.pathname === PRERENDERED_PATH || address.pathname === `${PRERENDERED_PATH}/`) && address.search === '';
  if (signInAddress && root.getAttribute(SET_ASIDE_ATTRIBUTE) !== SET_ASIDE) return container.firstElementChild !== null;
  discardWrittenSignInPage(container, root);
  return false;
}
