/** Answer of the shell's `sso_prepare`. */
export interface SsoPrepareResult {
  url: string;
  port: number;
  opened: boolean;
}

/** Answer of the shell's `sso_wait`. */
export interface SsoWaitResult {
  code: string | null;
  error: string | null;
  cancelled: boolean;
}

/** The service's answer to a redeemed hand-off code. */
export interface HandoffAnswer {
  access_token: string;
  refresh_token: string;
  enrol: boolean;
}

export const SIGN_IN_INCOMPLETE = 'That sign-in did not complete. Please try again.';

export interface DesktopSignInSteps {
  invoke: <T>(command: string, payload: object) => Promise<T>;
  redeemHandoff: (code: string) => Promise<HandoffAnswer>;
  finish: (answer: HandoffAnswer) => Promise<void>;
  /** Told as soon as the browser has been sent to the provider. */
  onPending: (pending: SsoPrepareResult) => void;
}

/** How a desktop sign-in ended; `failed` carries the text to show. */
export type DesktopSignInOutcome = { kind: 'finished' } | { kind: 'cancelled' } | { kind: 'failed'; message: string };

/**
 * Runs a sign-in through the system browser: the shell opens the provider's start address and
 * waits on its loopback listener for the browser's return; the code it brings back is redeemed
 * for tokens. The shell's refusals arrive as texts and are shown as they are.
 */
export async function runDesktopSignIn(startUrl: string, steps: DesktopSignInSteps): Promise<DesktopSignInOutcome> {
  try {
    const pending = await steps.invoke<SsoPrepareResult>('sso_prepare', { startUrl });
    steps.onPending(pending);
    const result = await steps.invoke<SsoWaitResult>('sso_wait', { port: pending.port });
    if (result.cancelled) return { kind: 'cancelled' };
    if (result.error || !result.code) return { kind: 'failed', message: result.error || SIGN_IN_INCOMPLETE };
    await steps.finish(await steps.redeemHandoff(result.code));
    return { kind: 'finished' };
  } catch (failure) {
    return { kind: 'failed', message: typeof failure === 'string' ? failure : SIGN_IN_INCOMPLETE };
  }
}

/** Abandons the sign-in on `port`; the running wait then ends as cancelled. */
export function cancelDesktopSignIn(invoke: DesktopSignInSteps['invoke'], port: number): void {
  invoke('sso_cancel', { port }).catch(() => undefined);
}
