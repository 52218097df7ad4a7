import { useEffect, useRef, useState } from 'react';
import { useNavigate } from '../../app/routing/router';
import { SIGN_IN_INCOMPLETE } from './desktopSignIn';
import { readFederatedReturn } from './federatedReturn';
import { useFinishFederatedSignIn } from './useFinishFederatedSignIn';

/** The web sign-in's return: takes the tokens out of the address fragment and moves on. */
export function OidcCallbackPage() {
  const finish = useFinishFederatedSignIn();
  const navigate = useNavigate();
  const [failed, setFailed] = useState(false);
  const handled = useRef(false);

  useEffect(() => {
    if (handled.current) return;
    handled.current = true;
    const result = readFederatedReturn(window.location.hash);
    // The tokens must not stay in the address bar or the history.
    window.history.replaceState(window.history.state, '', window.location.pathname);
    if (result) void finish(result.accessToken, result.refreshToken, result.enrol);
    else setFailed(true);
  }, [finish]);

  return (
    <main className="flex min-h-screen items-center justify-center p-6 text-center text-slate-200">
      {failed ? (
        <div className="space-y-4">
          <p role="alert">{SIGN_IN_INCOMPLETE}</p>
          <button
            type="button"
            className="rounded-lg bg-accent px-4 py-2 text-white"
            onClick={() => navigate('/login', { replace: true })}
          >
            Back to sign in
          </button>
        </div>
      ) : (
        <p>Signing you in…</p>
      )}
    </main>
  );
}
