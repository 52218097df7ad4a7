// @vitest-environment jsdom
import { afterEach, describe, expect, it } from 'vitest';
import { REMEMBERED_PROVIDERS_KEY } from '../../accounts/useOidcProviders';
import { DEFAULT_PRIMARY_COLOR, LEGACY_THEME_STORAGE_KEY, THEME_STORAGE_KEY } from '../stores/themeStore';
import { PRERENDERED_PATH, replayEarlyClicks, SET_ASIDE_ATTRIBUTE, settleWrittenSignInPage, takeWrittenSignInPage } from './prerenderedSignIn';
import { withSignInPage } from './signInPrerenderPlugin';

const record = (state: unknown) => JSON.stringify({ state, version: 0 });
const root = document.documentElement;

/** Runs the head script the way the built page does: its source, inlined and called. */
function runInlinedScript(address: string, stored: Record<string, string> = {}) {
  history.replaceState(null, '', address);
  // The dark paint index.html starts with.
  root.setAttribute('style', 'background:#0f172a;color-scheme:dark');
  for (const [key, value] of Object.entries(stored)) localStorage.setItem(key, value);
  new Function(`(${settleWrittenSignInPage.toString()})(${JSON.stringify(DEFAULT_PRIMARY_COLOR)});`)();
}

afterEach(() => {
  localStorage.clear();
  root.removeAttribute(SET_ASIDE_ATTRIBUTE);
  root.removeAttribute('style');
  root.classList.remove('light');
  document.body.replaceChildren();
});

interface HeadCase {
  address: string;
  stored?: Record<string, string>;
  kept: boolean;
  movedTo?: string;
  light?: boolean;
}

describe('the head script of the built page', () => {
  it.each<HeadCase>([
    { address: PRERENDERED_PATH, kept: true },
    { address: '/login/', kept: true },
    { address: '/login#top', kept: true },
    { address: '/', kept: true, movedTo: PRERENDERED_PATH },
    { address: '/index.html', kept: true, movedTo: PRERENDERED_PATH },
    { address: '/login?username=ada', kept: false },
    { address: '/login?sso_error=denied', kept: false },
    { address: '/register', kept: false },
    { address: '/vaults', kept: false },
    { address: '/p/abc', kept: false },
    { address: '/loginx', kept: false },
    { address: PRERENDERED_PATH, stored: { [THEME_STORAGE_KEY]: record({ mode: 'light' }) }, kept: false, light: true },
    { address: PRERENDERED_PATH, stored: { [LEGACY_THEME_STORAGE_KEY]: record({ mode: 'light' }) }, kept: false, light: true },
    { address: '/vaults', stored: { [THEME_STORAGE_KEY]: record({ mode: 'light' }) }, kept: false, light: true },
    { address: PRERENDERED_PATH, stored: { [THEME_STORAGE_KEY]: record({ mode: 'dark' }), [LEGACY_THEME_STORAGE_KEY]: record({ mode: 'light' }) }, kept: true },
    { address: PRERENDERED_PATH, stored: { [THEME_STORAGE_KEY]: '{damaged' }, kept: true },
    { address: PRERENDERED_PATH, stored: { [THEME_STORAGE_KEY]: 'null' }, kept: true },
    { address: PRERENDERED_PATH, stored: { [REMEMBERED_PROVIDERS_KEY]: '[{"id":"google","display_name":"Google"}]' }, kept: false },
    { address: PRERENDERED_PATH, stored: { [REMEMBERED_PROVIDERS_KEY]: '[]' }, kept: true },
    { address: PRERENDERED_PATH, stored: { [REMEMBERED_PROVIDERS_KEY]: '{damaged' }, kept: true },
  ])('$address with $stored: written page kept $kept', ({ address, stored, kept, movedTo, light = false }) => {
    runInlinedScript(address, stored);
    expect(root.hasAttribute(SET_ASIDE_ATTRIBUTE)).toBe(!kept);
    expect(location.pathname).toBe(movedTo ?? new URL(address, location.origin).pathname);
    // A light theme paints light from the first frame: the dark background gives way to the palette's.
    expect([root.classList.contains('light'), root.style.backgroundColor === '', root.style.colorScheme]).toEqual(
      light ? [true, true, 'light'] : [false, false, 'dark'],
    );
  });

  it.each<{ name: string; stored: Record<string, string>; accent: string }>([
    { name: 'a stored accent colour', stored: { [THEME_STORAGE_KEY]: record({ mode: 'dark', primaryColor: '#10b981' }) }, accent: '#10b981' },
    { name: 'no record', stored: {}, accent: DEFAULT_PRIMARY_COLOR },
    { name: 'an empty accent colour', stored: { [THEME_STORAGE_KEY]: record({ mode: 'dark', primaryColor: '' }) }, accent: DEFAULT_PRIMARY_COLOR },
    { name: 'a damaged record', stored: { [THEME_STORAGE_KEY]: '{damaged' }, accent: DEFAULT_PRIMARY_COLOR },
  ])('puts on before the first paint the accent the application will use: $name', ({ stored, accent }) => {
    runInlinedScript(PRERENDERED_PATH, stored);
    expect(root.style.getPropertyValue('--accent')).toBe(accent);
  });
});

describe('buttons pressed before the written page came alive', () => {
  /** A written page with one button; `alive` gives it the handler hydration would attach. */
  function writtenButton() {
    const container = document.createElement('div');
    container.id = 'root';
    container.innerHTML = '<main><button type="button">Light</button></main><p>text</p>';
    document.body.append(container);
    const button = container.querySelector('button')!;
    const pressed = { count: 0 };
    return { container, button, pressed, alive: () => button.addEventListener('click', () => (pressed.count += 1)) };
  }

  it('are pressed again, once each, when the page is alive; later presses are not kept', () => {
    runInlinedScript(PRERENDERED_PATH);
    const { container, button, pressed, alive } = writtenButton();
    button.click();
    container.querySelector('p')!.click();
    button.click();
    alive();
    replayEarlyClicks();
    expect(pressed.count).toBe(2);
    button.click();
    replayEarlyClicks();
    expect(pressed.count).toBe(3);
  });

  it('are not kept on a page that was set aside', () => {
    runInlinedScript('/register');
    const { container, button, pressed, alive } = writtenButton();
    button.click();
    takeWrittenSignInPage(container);
    alive();
    replayEarlyClicks();
    expect(pressed.count).toBe(0);
  });
});

describe('handing the written page to the application', () => {
  const container = () => {
    const element = document.createElement('div');
    element.innerHTML = '<main><h1>Sign in</h1></main>';
    document.body.append(element);
    return element;
  };

  it('hydrates a kept page in place', () => {
    runInlinedScript(PRERENDERED_PATH);
    const element = container();
    expect(takeWrittenSignInPage(element)).toBe(true);
    expect(element.querySelector('h1')?.textContent).toBe('Sign in');
  });

  it.each([
    { name: 'set aside by the head script', before: () => runInlinedScript('/vaults') },
    {
      name: 'moved on to another address before the application came',
      before: () => {
        runInlinedScript(PRERENDERED_PATH);
        history.pushState(null, '', '/register');
      },
    },
    {
      name: 'given a query before the application came',
      before: () => {
        runInlinedScript(PRERENDERED_PATH);
        history.pushState(null, '', '/login?username=ada');
      },
    },
  ])('clears a page $name, and the mark that hid it, before rendering from nothing', ({ before }) => {
    before();
    const element = container();
    expect(takeWrittenSignInPage(element)).toBe(false);
    expect(element.childNodes).toHaveLength(0);
    expect(root.hasAttribute(SET_ASIDE_ATTRIBUTE)).toBe(false);
  });

  it('renders from nothing where the HTML carries no page (the development server)', () => {
    runInlinedScript(PRERENDERED_PATH);
    const element = document.createElement('div');
    expect(takeWrittenSignInPage(element)).toBe(false);
  });
});

describe('writing the page into index.html', () => {
  const html = '<html><head><title>Quorrelstead App</title><link rel="stylesheet" href="/assets/index.css"></head><body><div id="root" class="h-full"></div></body></html>';

  it('puts the markup into #root as it is and the head script before the style sheet', () => {
    const written = withSignInPage(html, "<main>form $& $' $$</main>");
    expect(written).toContain(`<div id="root" class="h-full"><main>form $& $' $$</main></div>`);
    const script = written.indexOf('settleWrittenSignInPage');
    expect(script).toBeGreaterThan(written.indexOf('</title>'));
    expect(script).toBeLessThan(written.indexOf('rel="stylesheet"'));
  });

  it('refuses an index.html it cannot place the page in rather than writing a page that never hydrates', () => {
    expect(() => withSignInPage(html.replace('<div id="root" class="h-full"></div>', '<div id="app"></div>'), '<main/>')).toThrow(/#root/);
  });
});
