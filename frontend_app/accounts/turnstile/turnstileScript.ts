import { hostedHostNames } from '../../app/api/buildSettings';
import { isDesktop } from '../../app/platform';

const SCRIPT_URL = 'https://challenges.cloudflare.com/turnstile/v0/api.js?render=explicit';

/** Options of an explicitly rendered widget. */
export interface TurnstileRenderOptions {
  sitekey: string;
  theme: 'auto' | 'light' | 'dark';
  appearance: 'always' | 'execute' | 'interaction-only';
  retry: 'auto' | 'never';
  'refresh-expired': 'auto' | 'manual' | 'never';
  callback?: (token: string) => void;
  'expired-callback'?: () => void;
  'error-callback'?: () => void;
  'timeout-callback'?: () => void;
  'unsupported-callback'?: () => void;
}

/** The widget interface the script puts on the window. */
export interface TurnstileApi {
  render(container: HTMLElement, options: TurnstileRenderOptions): string;
  remove(widgetId: string): void;
}

type TurnstileWindow = Window & { turnstile?: TurnstileApi; __turnstileScriptPromise?: Promise<void> };

/** The build-time site key; empty when the build has none, which turns the check off. */
export function getTurnstileSiteKey(): string {
  return ((import.meta.env.VITE_TURNSTILE_SITE_KEY as string | undefined) ?? '').trim();
}

/** True in a browser (not the desktop shell) on one of the hosted web host names. */
export function isHostedHost(): boolean {
  if (typeof window === 'undefined' || isDesktop()) return false;
  return hostedHostNames.includes(window.location.hostname.toLowerCase());
}

/** The bot check runs only with a site key and only on the hosted web app. */
export function isBotCheckOn(): boolean {
  return getTurnstileSiteKey() !== '' && isHostedHost();
}

export function turnstileApi(): TurnstileApi | undefined {
  return typeof window === 'undefined' ? undefined : (window as TurnstileWindow).turnstile;
}

function awaitScript(script: HTMLScriptElement): Promise<void> {
  return new Promise((resolve, reject) => {
    script.addEventListener('load', () => resolve(), { once: true });
    script.addEventListener('error', () => reject(new Error('Failed to load Turnstile.')), { once: true });
  });
}

/** Loads the widget script once per page; every caller shares the one load, and a failed load is tried again next time. */
export function loadTurnstile(): Promise<void> {
  if (typeof window === 'undefined' || typeof document === 'undefined') {
    return Promise.reject(new Error('Turnstile is only available in the browser.'));
  }
  const win = window as TurnstileWindow;
  if (win.turnstile) return Promise.resolve();
  if (win.__turnstileScriptPromise) return win.__turnstileScriptPromise;

  let script = document.querySelector<HTMLScriptElement>('script[data-turnstile-script="true"]');
  if (!script) {
    script = document.createElement('script');
    script.src = SCRIPT_URL;
    script.async = true;
    script.defer = true;
    script.dataset.turnstileScript = 'true';
    document.head.appendChild(script);
  }
  const element = script;
  const loading = awaitScript(element).catch((error: unknown) => {
    element.remove();
    if (win.__turnstileScriptPromise === loading) delete win.__turnstileScriptPromise;
    throw error;
  });
  win.__turnstileScriptPromise = loading;
  return loading;
}
