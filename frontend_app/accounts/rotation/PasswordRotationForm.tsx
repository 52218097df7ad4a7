import { useState } from 'react';
import { PasswordInput } from '../../app/components/PasswordInput';
import { useAuthStore } from '../../app/stores/authStore';
import { FIELD_CLASSES, SUBMIT_CLASSES } from '../formStyles';
import { Spinner } from '../Spinner';
import { changePassword, passwordFieldsProblem } from './passwordChange';

type View = 'form' | 'changed' | 'committed';

/** The password change: re-seals keys, titles, notes and file keys under a new password. */
export function PasswordRotationForm({ onDone }: { onDone?: () => void }) {
  const [current, setCurrent] = useState('');
  const [next, setNext] = useState('');
  const [repeated, setRepeated] = useState('');
  const [busy, setBusy] = useState(false);
  const [progress, setProgress] = useState('');
  const [error, setError] = useState('');
  const [view, setView] = useState<View>('form');

  async function submit() {
    if (busy) return;
    setError('');
    const problem = passwordFieldsProblem(current, next, repeated);
    if (problem) {
      setError(problem);
      return;
    }
    setBusy(true);
    try {
      const outcome = await changePassword(current, next, setProgress);
      if (outcome.kind === 'changed') {
        setView('changed');
        setCurrent('');
        setNext('');
        setRepeated('');
        onDone?.();
      } else if (outcome.kind === 'committed') {
        setView('committed');
      } else {
        setError(outcome.message);
      }
    } finally {
      setBusy(false);
      setProgress('');
    }
  }

  if (view === 'changed') {
    return (
      <div className="space-y-3" role="status">
        <p className="text-emerald-300">
          Password changed. Titles, notes and attachment keys were all re-encrypted; other devices were signed out.
        </p>
        <button type="button" className="rounded-lg border border-slate-700 px-3 py-1.5 hover:bg-surface-2" onClick={() => setView('form')}>
          Change again
        </button>
      </div>
    );
  }
  if (view === 'committed') {
    return (
      <div className="space-y-3" role="status">
        <p className="font-semibold text-white">Your password was changed.</p>
        <p className="text-slate-300">
          The change reached the server, but this session could not pick it up. Sign in again with the new password.
        </p>
        <button
          type="button"
          className="rounded-lg bg-accent px-3 py-1.5 font-semibold text-white hover:bg-accent-hover"
          onClick={() => useAuthStore.getState().logout()}
        >
          Sign out now
        </button>
      </div>
    );
  }

  const field = (value: string, set: (text: string) => void, placeholder: string, autoComplete: string, submitOnEnter = false) => (
    <PasswordInput
      className={FIELD_CLASSES}
      placeholder={placeholder}
      aria-label={placeholder}
      autoComplete={autoComplete}
      value={value}
      disabled={busy}
      onChange={(event) => set(event.target.value)}
      onKeyDown={
        submitOnEnter
          ? (event) => {
              if (event.key === 'Enter' && !busy) void submit();
            }
          : undefined
      }
    />
  );

  return (
    <div className="space-y-3">
      <p className="text-slate-400">
        Your private keys, every vault title and note, and the key of every attached file are re-encrypted with the new password.
        Vault contents are protected by your key-pair, which does not change, and no file is re-uploaded — only the key around it
        changes.
      </p>
      <p className="text-slate-400">Every other signed-in device will be signed out and will need the new password.</p>
      {field(current, setCurrent, 'Current password', 'current-password')}
      {field(next, setNext, 'New password (min 8 characters)', 'new-password')}
      {field(repeated, setRepeated, 'Repeat new password', 'new-password', true)}
      {error && (
        <p role="alert" className="text-red-400">
          {error}
        </p>
      )}
      {busy && progress && (
        <p className="flex items-center gap-2 text-slate-300" aria-live="polite">
          <Spinner tone="accent" />
          {progress}
        </p>
      )}
      <button type="button" className={SUBMIT_CLASSES} onClick={() => void submit()} disabled={busy || !current || !next || !repeated}>
        {busy ? 'Changing…' : 'Change password'}
      </button>
      <p className="text-xs text-slate-500">This cannot be undone. There is no recovery option without the new password.</p>
    </div>
  );
}
