// @vitest-environment jsdom
import { cleanup, fireEvent, render, screen } from '@testing-library/react';
import { afterEach, describe, expect, it, vi } from 'vitest';
import { AppearanceTab, type AppearanceTabProps } from './AppearanceTab';
import { InstallAppPrompt } from './InstallAppPrompt';
import { isIosSafari } from './installDismissal';

afterEach(() => {
  cleanup();
  localStorage.clear();
});

function renderTab(overrides: Partial<AppearanceTabProps> = {}) {
  const props: AppearanceTabProps = {
    mode: 'dark',
    toggleMode: vi.fn(),
    accent: '#6366f1',
    setAccent: vi.fn(),
    canvasColour: null,
    setCanvasColour: vi.fn(),
    autosaveMode: 'change',
    setAutosaveMode: vi.fn(),
    showInstall: false,
    showSyncedDefaults: false,
    ...overrides,
  };
  render(<AppearanceTab {...props} />);
  return props;
}

describe('AppearanceTab', () => {
  it('marks the preset matching an accent typed in capitals', () => {
    renderTab({ accent: '#EC4899' });
    expect(screen.getByTitle('#ec4899').getAttribute('aria-pressed')).toBe('true');
    expect(screen.getByTitle('#6366f1').getAttribute('aria-pressed')).toBe('false');
  });

  it.each([
    { mode: 'dark' as const, canvas: null, input: '#0f172a', shown: 'theme default', matchDisabled: true },
    { mode: 'light' as const, canvas: null, input: '#f1f5f9', shown: 'theme default', matchDisabled: true },
    { mode: 'dark' as const, canvas: '#fefce8', input: '#fefce8', shown: '#fefce8', matchDisabled: false },
  ])('canvas $canvas in $mode mode shows $shown', ({ mode, canvas, input, shown, matchDisabled }) => {
    const props = renderTab({ mode, canvasColour: canvas });
    expect((screen.getByLabelText('Custom canvas background') as HTMLInputElement).value).toBe(input);
    expect(screen.getByText(shown)).toBeTruthy();
    const match = screen.getByRole('button', { name: 'Match theme' }) as HTMLButtonElement;
    expect(match.disabled).toBe(matchDisabled);
    fireEvent.click(match);
    expect(props.setCanvasColour).toHaveBeenCalledTimes(matchDisabled ? 0 : 1);
  });

  it('stores the chosen presets and autosave mode', () => {
    const props = renderTab();
    fireEvent.click(screen.getByRole('button', { name: 'Use canvas background #172554' }));
    fireEvent.click(screen.getByTitle('#22c55e'));
    fireEvent.change(screen.getByRole('combobox', { name: 'Autosave' }), { target: { value: '5m' } });
    fireEvent.click(screen.getByRole('button', { name: 'Switch to light' }));
    expect(props.setCanvasColour).toHaveBeenCalledWith('#172554');
    expect(props.setAccent).toHaveBeenCalledWith('#22c55e');
    expect(props.setAutosaveMode).toHaveBeenCalledWith('5m');
    expect(props.toggleMode).toHaveBeenCalled();
  });
});

describe('InstallAppPrompt', () => {
  it.each([
    { agent: 'Mozilla/5.0 (iPhone; CPU iPhone OS 17_0 like Mac OS X) AppleWebKit Version/17.0 Mobile Safari/604.1', ios: true },
    { agent: 'Mozilla/5.0 (iPad) AppleWebKit CriOS/120 Mobile Safari/604.1', ios: false },
    { agent: 'Mozilla/5.0 (X11; Linux x86_64) Chrome/120 Safari/537.36', ios: false },
  ])('iOS Safari for $agent is $ios', ({ agent, ios }) => {
    expect(isIosSafari(agent)).toBe(ios);
  });

  it('without an install offer toggles the browser hint; Dismiss is remembered', () => {
    const onDismissed = vi.fn();
    render(<InstallAppPrompt showDismiss onDismissed={onDismissed} />);
    fireEvent.click(screen.getByRole('button', { name: 'Install app' }));
    expect(screen.getByText('If no prompt appears, use your browser menu and choose Install app.')).toBeTruthy();
    fireEvent.click(screen.getByRole('button', { name: 'Dismiss' }));
    expect(onDismissed).toHaveBeenCalled();
    expect(localStorage.getItem('quorrelstead-pwa-install-dismissed-v1')).toBe('1');
    cleanup();
    render(<InstallAppPrompt />);
    expect(screen.queryByRole('button', { name: 'Install app' })).toBeNull();
  });

  it('uses a kept install offer; a dismissed choice is stored', async () => {
    render(<InstallAppPrompt />);
    const offer = Object.assign(new Event('beforeinstallprompt', { cancelable: true }), {
      prompt: vi.fn(async () => {}),
      userChoice: Promise.resolve({ outcome: 'dismissed' as const }),
    });
    window.dispatchEvent(offer);
    expect(offer.defaultPrevented).toBe(true);
    fireEvent.click(screen.getByRole('button', { name: 'Install app' }));
    await vi.waitFor(() => expect(screen.queryByRole('button', { name: 'Install app' })).toBeNull());
    expect(offer.prompt).toHaveBeenCalled();
    expect(localStorage.getItem('quorrelstead-pwa-install-dismissed-v1')).toBe('1');
  });
});
