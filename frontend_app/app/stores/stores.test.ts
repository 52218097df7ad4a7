// @vitest-environment jsdom
import { afterEach, beforeEach, describe, expect, it, vi } from 'vitest';

type StoresModule = typeof import('./index');

/** Imports the stores afresh, as a page load does, after seeding local storage. */
async function loadStores(seed: Record<string, string> = {}): Promise<StoresModule> {
  vi.resetModules();
  localStorage.clear();
  for (const [key, value] of Object.entries(seed)) localStorage.setItem(key, value);
  return import('./index');
}

const keys = {
  masterKey: new Uint8Array(32).fill(1),
  classicalPrivKey: new Uint8Array(32).fill(2),
  classicalPubKey: new Uint8Array(32).fill(3),
  pqPrivKey: new Uint8Array(2400).fill(4),
  pqPubKey: new Uint8Array(1184).fill(5),
};

const stored = (key: string) => JSON.parse(localStorage.getItem(key) ?? 'null');

beforeEach(() => {
  vi.spyOn(console, 'error').mockImplementation(() => {});
});
afterEach(() => {
  vi.restoreAllMocks();
});

describe('persisted records', () => {
  it('write exactly the persisted fields with version 0, never the session keys', async () => {
    const s = await loadStores();
    s.useAuthStore.getState().setTokens('acc', 'ref', 'alice');
    s.useAuthStore.getState().setSessionKeys(keys);
    s.useAuthStore.getState().setRotationInProgress(true);
    s.useModeStore.getState().setMode('local');
    s.useThemeStore.getState().setAutoLogoutMinutes(5);
    s.useUiPrefsStore.getState().setInterfaceScale(1.5);

    expect(stored('quorrelstead-auth')).toEqual({
      state: { accessToken: 'acc', refreshToken: 'ref', username: 'alice' },
      version: 0,
    });
    expect(localStorage.getItem('quorrelstead-auth')).not.toContain('masterKey');
    expect(stored('quorrelstead-mode')).toEqual({ state: { mode: 'local' }, version: 0 });
    expect(stored('quorrelstead-theme')).toEqual({
      state: {
        mode: 'dark',
        primaryColor: '#6366f1',
        canvasColor: null,
        autoLogoutMinutes: 5,
        autosaveMode: 'change',
        toolbarStyle: 'compact',
      },
      version: 0,
    });
    const ui = stored('quorrelstead-ui');
    expect(ui.version).toBe(0);
    expect(Object.keys(ui.state).sort()).toEqual(
      [
        'keyboardLayout', 'densityPreset', 'statusBarOverride', 'toolbarLabelsOverride', 'buttonShortcutsOverride',
        'colourTrayEnabled', 'colourTrayPosition', 'iconTrayEnabled', 'iconTrayPosition', 'colourFavourites',
        'iconFavourites', 'shortcutsPinned', 'shortcutsPos', 'labelsPinned', 'labelsPos', 'interfaceScale',
      ].sort(),
    );
    expect(ui.state.interfaceScale).toBe(1.5);
  });

  it('after a reload hold the tokens but not the session keys', async () => {
    const first = await loadStores();
    first.useAuthStore.getState().setTokens('acc', 'ref', 'alice');
    first.useAuthStore.getState().setSessionKeys(keys);
    const record = localStorage.getItem('quorrelstead-auth')!;

    const s = await loadStores({ 'quorrelstead-auth': record });
    const auth = s.useAuthStore.getState();
    expect([auth.accessToken, auth.refreshToken, auth.username]).toEqual(['acc', 'ref', 'alice']);
    expect(auth.isAuthenticated()).toBe(true);
    expect(auth.hasSessionKeys()).toBe(false);
  });

  const themeCases: { name: string; raw: string; mode: string; accent: string; logout: number | null }[] = [
    {
      name: 'a valid record is laid over the defaults',
      raw: JSON.stringify({ state: { mode: 'light', autoLogoutMinutes: 10 }, version: 0 }),
      mode: 'light',
      accent: '#6366f1',
      logout: 10,
    },
    {
      name: 'a record of another version is ignored',
      raw: JSON.stringify({ state: { mode: 'light', primaryColor: '#ff0000' }, version: 1 }),
      mode: 'dark',
      accent: '#6366f1',
      logout: null,
    },
    { name: 'a record that does not parse is ignored', raw: '{"state": {"mode": "li', mode: 'dark', accent: '#6366f1', logout: null },
    { name: 'a bare value is ignored', raw: '42', mode: 'dark', accent: '#6366f1', logout: null },
    {
      name: 'a state that is not an object is ignored',
      raw: JSON.stringify({ state: 'light', version: 0 }),
      mode: 'dark',
      accent: '#6366f1',
      logout: null,
    },
    {
      name: 'fields of the wrong kind keep their defaults, the rest apply',
      raw: JSON.stringify({ state: { mode: 7, primaryColor: '#112233', autoLogoutMinutes: '5' }, version: 0 }),
      mode: 'dark',
      accent: '#112233',
      logout: null,
    },
  ];
  it.each(themeCases)('theme: $name', async ({ raw, mode, accent, logout }) => {
    const s = await loadStores({ 'quorrelstead-theme': raw });
    const theme = s.useThemeStore.getState();
    expect([theme.mode, theme.primaryColor, theme.autoLogoutMinutes]).toEqual([mode, accent, logout]);
  });

  it('reports a record of another version on the console', async () => {
    await loadStores({ 'quorrelstead-mode': JSON.stringify({ state: { mode: 'local' }, version: 3 }) });
    expect(console.error).toHaveBeenCalled();
  });

  it('never start from damaged values in any store', async () => {
    const s = await loadStores({
      'quorrelstead-auth': JSON.stringify({ state: { accessToken: { x: 1 }, username: ['a'] }, version: 0 }),
      'quorrelstead-mode': JSON.stringify({ state: { mode: 'cloud' }, version: 0 }),
      'quorrelstead-ui': JSON.stringify({
        state: { interfaceScale: 0, colourFavourites: [1, 2], shortcutsPos: { x: 'a' }, labelsPos: { x: 4, y: 9 } },
        version: 0,
      }),
    });
    expect(s.useAuthStore.getState().accessToken).toBeNull();
    expect(s.useAuthStore.getState().isAuthenticated()).toBe(false);
    expect(s.useModeStore.getState().mode).toBeNull();
    const ui = s.useUiPrefsStore.getState();
    expect([ui.interfaceScale, ui.colourFavourites, ui.shortcutsPos, ui.labelsPos]).toEqual([1, [], null, { x: 4, y: 9 }]);
  });
});

describe('sign-in store', () => {
  it.each([
    { access: 'a', user: null, withKeys: false, expected: true },
    { access: '', user: 'alice', withKeys: true, expected: true },
    { access: null, user: 'alice', withKeys: false, expected: false },
    { access: null, user: '', withKeys: true, expected: false },
    { access: null, user: null, withKeys: true, expected: false },
  ])('isAuthenticated with token $access, user $user, keys $withKeys → $expected', async ({ access, user, withKeys, expected }) => {
    const s = await loadStores();
    s.useAuthStore.getState().setTokens(access, null, user);
    s.useAuthStore.getState().setSessionKeys(withKeys ? keys : null);
    expect(s.useAuthStore.getState().isAuthenticated()).toBe(expected);
  });

  it('logout clears tokens, user name and keys', async () => {
    const s = await loadStores();
    s.useAuthStore.getState().setTokens('a', 'r', 'alice');
    s.useAuthStore.getState().setSessionKeys(keys);
    s.useAuthStore.getState().logout();
    const a = s.useAuthStore.getState();
    expect([a.accessToken, a.refreshToken, a.username, a.sessionKeys]).toEqual([null, null, null, null]);
    expect(stored('quorrelstead-auth').state).toEqual({ accessToken: null, refreshToken: null, username: null });
  });
});

describe('theme store', () => {
  it.each([
    ['dark', 'light'],
    ['light', 'dark'],
    ['sepia', 'dark'],
  ])('toggleMode from %s gives %s', async (from, to) => {
    const s = await loadStores({ 'quorrelstead-theme': JSON.stringify({ state: { mode: from }, version: 0 }) });
    s.useThemeStore.getState().toggleMode();
    expect(s.useThemeStore.getState().mode).toBe(to);
  });
});

describe('interface preferences', () => {
  it('density presets switch the trays only while both are off', async () => {
    const s = await loadStores();
    const ui = () => s.useUiPrefsStore.getState();
    ui().setDensityPreset('large');
    expect([ui().colourTrayEnabled, ui().colourTrayPosition, ui().iconTrayEnabled, ui().iconTrayPosition]).toEqual([
      true, 'right', true, 'left',
    ]);
    ui().setDensityPreset('lean');
    expect([ui().densityPreset, ui().colourTrayEnabled, ui().iconTrayEnabled]).toEqual(['lean', true, true]);

    ui().setColourTray(false);
    ui().setIconTray(false, 'top');
    ui().setDensityPreset('standard');
    expect([ui().colourTrayEnabled, ui().iconTrayEnabled, ui().iconTrayPosition]).toEqual([false, false, 'top']);
  });

  it('favourites toggle in and out, keeping the order added', async () => {
    const s = await loadStores();
    const ui = () => s.useUiPrefsStore.getState();
    for (const c of ['#a', '#b', '#c', '#a']) ui().toggleColourFavourite(c);
    expect(ui().colourFavourites).toEqual(['#b', '#c']);
  });

  it.each([
    { theme: { toolbarStyle: 'labelled' }, ui: undefined, expected: true },
    { theme: { toolbarStyle: 'labelled' }, ui: { toolbarLabelsOverride: false }, expected: false },
    { theme: { toolbarStyle: 'compact' }, ui: undefined, expected: null },
  ])('carries an older labelled toolbar into the override ($theme.toolbarStyle, $ui)', async ({ theme, ui, expected }) => {
    const seed: Record<string, string> = { 'quorrelstead-theme': JSON.stringify({ state: theme, version: 0 }) };
    if (ui) seed['quorrelstead-ui'] = JSON.stringify({ state: ui, version: 0 });
    const s = await loadStores(seed);
    expect(s.useUiPrefsStore.getState().toolbarLabelsOverride).toBe(expected);
  });

  it.each([
    { preset: 'lean', overrides: [null, null, null], expected: [false, false, false, 'essentials'] },
    { preset: 'standard', overrides: [null, null, null], expected: [true, false, false, 'full'] },
    { preset: 'large', overrides: [null, null, null], expected: [true, true, true, 'full'] },
    { preset: 'lean', overrides: [true, true, false], expected: [true, true, false, 'essentials'] },
    { preset: 'large', overrides: [false, false, null], expected: [false, false, true, 'full'] },
  ] as const)('resolveDensity $preset with $overrides', async ({ preset, overrides, expected }) => {
    const s = await loadStores();
    const d = s.resolveDensity(preset, overrides[0], overrides[1], overrides[2]);
    expect([d.statusBarVisible, d.toolbarLabels, d.buttonShortcuts, d.toolbarMode]).toEqual(expected);
  });

  it('the keyboard layout follows the stored choice, else the device', async () => {
    const s = await loadStores();
    expect(s.effectiveKeyboardLayout(null, true)).toBe('mac');
    expect(s.effectiveKeyboardLayout(null, false)).toBe('freemind');
    expect(s.effectiveKeyboardLayout('freemind', true)).toBe('freemind');
  });
});

describe('colours', () => {
  it.each([
    ['#6366f1', 25, '#4a4dd8'],
    ['#6366f1', undefined, '#4a4dd8'],
    ['#0a1020', 25, '#000007'],
    ['accent #ffffff', 16, '#efefef'],
  ])('darkenHex(%s, %s) = %s', async (colour, amount, expected) => {
    const s = await loadStores();
    expect(s.darkenHex(colour, amount)).toBe(expected);
  });

  it('derives the canvas palette from light and dark bases', async () => {
    const s = await loadStores();
    const light = s.computeCanvasColourVars(' #fff ')!;
    expect(light['--mm-canvas-bg']).toBe('#ffffff');
    expect(light['--mm-statusbar-bg']).toBe('#ffffff');
    expect(light['--mm-node-text']).toBe('#1f1f1f');

    const dark = s.computeCanvasColourVars('#0F172A')!;
    expect(dark['--mm-canvas-bg']).toBe('#0f172a');
    expect(dark['--mm-node-text']).toBe('#e2e3e5');
    expect(dark['--mm-node-fill']).toBe('#252c3d');
    expect(dark['--mm-statusbar-bg']).toBe('#0b1120');
    expect(Object.keys(dark)).toEqual([...s.canvasColourVarNames]);
  });

  it.each(['blue', '#12345', '', null, '#ggg'])('an invalid canvas colour %s gives nothing and clears the variables', async (bad) => {
    const s = await loadStores();
    expect(s.computeCanvasColourVars(bad)).toBeNull();
    const el = document.createElement('div');
    s.applyCanvasColourVars(el, '#123456');
    expect(el.style.getPropertyValue('--mm-btn-text-hover')).not.toBe('');
    s.applyCanvasColourVars(el, bad);
    for (const name of s.canvasColourVarNames) expect(el.style.getPropertyValue(name)).toBe('');
  });
});
