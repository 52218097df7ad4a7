import { useEffect, useRef, useState, type FormEvent } from 'react';
import { useNavigate } from '../../app/routing/router';
import { PasswordInput } from '../../app/components/PasswordInput';
import { useAuthStore } from '../../app/stores/authStore';
import { jwtSubject } from '../device/jwtSubject';
import { failureText } from '../failureText';
import { SUBMIT_CLASSES } from '../formStyles';
import { Spinner } from '../Spinner';
import { UnlockRefused, unlockWithPassphrase, unlockWithRememberedDevice } from './sessionUnlock';

function LockMark() {
  return (
    <svg width="40" height="40" viewBox="0 0 24 24" fill="none" stroke="currentColor" strokeWidth="1.8" aria-hidden="true">
      <rect x="4" y="11" width="16" height="10" rx="2" />
      <path d="M8 11V7a4 4 0 0 1 8 0v4" />
    </svg>
  );
}

/**
 * Restores the session keys of a signed-in page that has none: first without typing, from a
 * remembered device, else from the passphrase. `onUnlocked` runs once the keys are stored.
 */
export function UnlockVaultModal({ onUnlocked }: { onUnlocked: () => void }) {
  const navigate = useNavigate();
  const username = useAuthStore((s) => s.username);
  const subject = useAuthStore((s) => jwtSubject(s.accessToken));
  const setSessionKeys = useAuthStore((s) => s.setSessionKeys);
  const logout = useAuthStore((s) => s.logout);
  const [automatic, setAutomatic] = useState(true);
  const [passphrase, setPassphrase] = useState('');
  const [remember, setRemember] = useState(false);
  const [error, setError] = useState('');
  const [busy, setBusy] = useState(false);
  const latestRun = useRef(0);
  const unlockedRef = useRef(onUnlocked);
  unlockedRef.current = onUnlocked;

  useEffect(() => {
    const run = ++latestRun.current;
    const isCurrent = () => run === latestRun.current;
    if (!subject) {
      setAutomatic(false);
      return;
    }
    setAutomatic(true);
    void unlockWithRememberedDevice(subject, isCurrent).then((keys) => {
      if (!isCurrent()) return;
      if (keys) {
        setSessionKeys(keys);
        unlockedRef.current();
      } else {
        setAutomatic(false);
      }
    });
    return () => {
      latestRun.current++;
    };
  }, [subject, setSessionKeys]);

  async function onSubmit(event: FormEvent) {
    event.preventDefault();
    setError('');
    if (passphrase === '') {
      setError('Passphrase is required');
      return;
    }
    setBusy(true);
    try {
      const unlocked = await unlockWithPassphrase(passphrase, remember && subject ? subject : null);
      if (unlocked.notice) setError(unlocked.notice);
      setSessionKeys(unlocked.sessionKeys);
      onUnlocked();
    } catch (failure) {
      setError(failure instanceof UnlockRefused ? failure.message : failureText(failure, 'Unlock failed'));
    } finally {
      setBusy(false);
    }
  }

  function signOut() {
    logout();
    navigate('/login', { replace: true });
  }

  return (
    <div className="fixed inset-0 z-50 flex items-center justify-center bg-black/70 p-4">
      <div role="dialog" aria-modal="true" aria-label="Unlock Vault" className="w-full max-w-sm rounded-2xl border border-slate-700 bg-surface-1 p-6">
        {automatic ? (
          <p className="text-center text-slate-300">Unlocking…</p>
        ) : (
          <form className="space-y-4" onSubmit={(event) => void onSubmit(event)} noValidate>
            <div className="flex flex-col items-center gap-2 text-center text-accent">
              <LockMark />
              <h2 className="text-lg font-semibold text-white">Unlock Vault</h2>
              <p className="text-sm text-slate-400">Enter your passphrase to load session keys</p>
            </div>
            <label className="block space-y-1 text-sm text-slate-300">
              <span>Passphrase for {username}</span>
              <PasswordInput
                autoFocus
                autoComplete="current-password"
                placeholder="Enter your passphrase"
                value={passphrase}
                onChange={(event) => setPassphrase(event.target.value)}
              />
            </label>
            {subject && (
              <label className="flex items-start gap-2 text-sm text-slate-300">
                <input type="checkbox" checked={remember} onChange={(event) => setRemember(event.target.checked)} />
                <span>
                  Remember this device
                  <span className="block text-xs text-slate-400">
                    Skips this step next time on this browser. Anyone who can use this browser profile can then open your vaults, so
                    leave it off on a shared machine. You can undo it under Settings → Account.
                  </span>
                </span>
              </label>
            )}
            {error && (
              <p role="alert" className="rounded border border-red-500/40 bg-red-500/10 px-3 py-2 text-sm text-red-300">
                {error}
              </p>
            )}
            <button type="submit" className={SUBMIT_CLASSES} disabled={busy || passphrase === ''}>
              {busy && <Spinner />}
              {busy ? 'Deriving keys…' : 'Unlock'}
            </button>
            <p className="text-center text-xs text-slate-400">
              Not you, or want to sign in another way?{' '}
              <button type="button" className="text-accent underline" onClick={signOut}>
                Sign out
              </button>
            </p>
          </form>
        )}
      </div>
    </div>
  );
}
