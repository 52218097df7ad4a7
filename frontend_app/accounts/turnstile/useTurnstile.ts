import { useCallback, useEffect, useRef, useState } from 'react';
import { failureText } from '../failureText';
import { getTurnstileSiteKey, loadTurnstile, turnstileApi } from './turnstileScript';

export type BotCheckState = 'idle' | 'loading' | 'ready' | 'verified' | 'error';

export const VERIFICATION_RESET = 'Verification reset. Complete the challenge again.';

/**
 * The registration page's bot-check widget: loads the script, renders one widget into
 * `containerRef`, and tracks its state, token and status line. `onErrorLine` receives texts for
 * the page's error line. With `enabled` false it stays idle and holds no token.
 */
export function useTurnstile(enabled: boolean, onErrorLine: (text: string) => void) {
  const containerRef = useRef<HTMLDivElement | null>(null);
  const widgetId = useRef<string | null>(null);
  const generation = useRef(0);
  const reportError = useRef(onErrorLine);
  reportError.current = onErrorLine;
  const [state, setState] = useState<BotCheckState>(enabled ? 'loading' : 'idle');
  const [token, setToken] = useState('');
  const [status, setStatus] = useState('');

  const removeWidget = useCallback(() => {
    const api = turnstileApi();
    if (widgetId.current !== null && api) api.remove(widgetId.current);
    widgetId.current = null;
  }, []);

  const mount = useCallback(async () => {
    const run = ++generation.current;
    if (!enabled) {
      setState('idle');
      return;
    }
    setState('loading');
    try {
      await loadTurnstile();
    } catch (failure) {
      if (run !== generation.current) return;
      setState('error');
      setStatus(
        'Verification challenge could not be loaded. Retry the challenge. If the browser is using strict tracking prevention, allow this site and reload.',
      );
      reportError.current(failureText(failure, 'Failed to load verification challenge.'));
      return;
    }
    const api = turnstileApi();
    if (run !== generation.current || !containerRef.current || !api) return;
    removeWidget();
    const solved = (given: string) => {
      setToken(given);
      setStatus('Verification complete.');
      setState('verified');
      reportError.current('');
    };
    const cleared = (line: string, next: BotCheckState) => () => {
      setToken('');
      setStatus(line);
      setState(next);
    };
    widgetId.current = api.render(containerRef.current, {
      sitekey: getTurnstileSiteKey(),
      theme: 'auto',
      appearance: 'always',
      retry: 'auto',
      'refresh-expired': 'auto',
      callback: solved,
      'expired-callback': cleared('Verification expired. Please retry.', 'ready'),
      'error-callback': () => {
        cleared(
          'Verification failed in this browser session. Retry the challenge. If strict tracking protection is enabled, allow this site and reload.',
          'error',
        )();
        reportError.current('Verification failed. Please try again.');
      },
      'timeout-callback': cleared('Verification timed out. Retry the challenge and submit again.', 'ready'),
      'unsupported-callback': cleared(
        'This browser blocked the verification challenge. Relax strict tracking protection for this site and retry.',
        'error',
      ),
    });
    setState('ready');
    setStatus((line) => line || 'Complete the verification to continue.');
  }, [enabled, removeWidget]);

  useEffect(() => {
    void mount();
    return () => {
      generation.current++;
      removeWidget();
    };
  }, [mount, removeWidget]);

  /** Clears the token and renders a fresh widget. */
  const reset = useCallback(() => {
    setToken('');
    removeWidget();
    setStatus(VERIFICATION_RESET);
    void mount();
  }, [mount, removeWidget]);

  return { containerRef, state, token, status, reset };
}

/** What to tell a user who submits before the check has given a token. */
export function missingTokenText(state: BotCheckState): string {
  if (state === 'loading') return 'Verification is still loading. Wait a moment or retry the challenge.';
  if (state === 'error') {
    return 'Verification is blocked in this browser session. Retry the challenge. If strict tracking prevention is enabled, allow this site and reload.';
  }
  return 'Please complete the verification check before creating an account.';
}
