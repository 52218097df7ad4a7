// @vitest-environment jsdom
import { act, cleanup, render } from '@testing-library/react';
import { afterEach, beforeEach, describe, expect, it, vi } from 'vitest';
import { App } from './App';

// The pages are not under test here, only the application-wide effects.
vi.mock('./routing/routes', () => ({ appRoutes: () => [{ path: '*', element: null }] }));
import { useModeStore } from './stores/modeStore';
import { useThemeStore } from './stores/themeStore';
import { useUiPrefsStore } from './stores/uiPrefsStore';

const root = document.documentElement;
let invoke: ReturnType<typeof vi.fn>;

function setDesktop(on: boolean) {
  const w = window as unknown as Record<string, unknown>;
  if (on) w.__QUORRELSTEAD_IPC__ = { invoke };
  else delete w.__QUORRELSTEAD_IPC__;
}

async function renderApp() {
  await act(async () => {
    render(<App />);
  });
}

const zoomCalls = () => invoke.mock.calls.filter(([command]) => command === 'plugin:webview|set_webview_zoom');

beforeEach(() => {
  invoke = vi.fn(async () => null);
  localStorage.clear();
  root.className = 'dark';
  root.removeAttribute('style');
  useModeStore.getState().setMode('local');
  useThemeStore.setState({ mode: 'dark', primaryColor: '#6366f1', canvasColor: null });
  useUiPrefsStore.getState().setInterfaceScale(1);
});
afterEach(() => {
  cleanup();
  setDesktop(false);
});

describe('App on the desktop', () => {
  it('forces the service storage mode and follows the interface scale with the web-view zoom', async () => {
    setDesktop(true);
    await renderApp();
    expect(useModeStore.getState().mode).toBe('server');
    await vi.waitFor(() => expect(zoomCalls()).toHaveLength(1));
    expect(zoomCalls()[0][1]).toMatchObject({ value: 1 });

    await act(async () => useUiPrefsStore.getState().setInterfaceScale(1.75));
    await vi.waitFor(() => expect(zoomCalls()).toHaveLength(2));
    expect(zoomCalls()[1][1]).toMatchObject({ value: 1.75 });
  });

  it('keeps running when the zoom call fails', async () => {
    setDesktop(true);
    invoke.mockRejectedValue('not supported');
    await renderApp();
    await act(async () => useUiPrefsStore.getState().setInterfaceScale(2));
    expect(useModeStore.getState().mode).toBe('server');
  });
});

describe('App in a browser', () => {
  it('leaves the storage mode alone and never zooms', async () => {
    await renderApp();
    expect(useModeStore.getState().mode).toBe('local');
    expect(invoke).not.toHaveBeenCalled();
  });

  it('applies the theme to the root element whenever it changes', async () => {
    await renderApp();
    expect(root.classList.contains('light')).toBe(false);
    expect(root.style.getPropertyValue('--accent')).toBe('#6366f1');
    expect(root.style.getPropertyValue('--accent-hover')).toBe('#4a4dd8');

    await act(async () => useThemeStore.setState({ mode: 'light', primaryColor: '#ff5a5a', canvasColor: '#ffffff' }));
    expect([...root.classList]).toEqual(['dark', 'light']);
    expect(root.style.getPropertyValue('--accent-hover')).toBe('#e64141');
    expect(root.style.getPropertyValue('--mm-canvas-bg')).toBe('#ffffff');

    await act(async () => useThemeStore.setState({ mode: 'dark', canvasColor: 'not a colour' }));
    expect([...root.classList]).toEqual(['dark']);
    expect(root.style.getPropertyValue('--mm-canvas-bg')).toBe('');
  });
});
