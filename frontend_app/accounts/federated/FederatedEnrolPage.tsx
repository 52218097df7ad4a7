import { useState, type FormEvent } from 'react';
import { useNavigate } from '../../app/routing/router';
import { useAuthStore } from '../../app/stores/authStore';
import { authApi } from '../authApi';
import { AccountField, FormAlert } from '../entryPage/AccountForm';
import { failureText } from '../failureText';
import { createEnrolmentKeys, enrolmentProblem } from './enrolment';

const LABEL_CLASSES = 'block space-y-1';

/** First-time enrolment of a federated identity: a user name and the vault passphrase. */
export function FederatedEnrolPage() {
  const navigate = useNavigate();
  const [username, setUsername] = useState('');
  const [passphrase, setPassphrase] = useState('');
  const [confirmation, setConfirmation] = useState('');
  const [error, setError] = useState('');
  const [busy, setBusy] = useState(false);

  async function submit(event: FormEvent) {
    event.preventDefault();
    setError('');
    const problem = enrolmentProblem(username, passphrase, confirmation);
    if (problem) {
      setError(problem);
      return;
    }
    setBusy(true);
    try {
      const { record, sessionKeys } = await createEnrolmentKeys(username.trim(), passphrase);
      const answer = await authApi.enrolFederatedAccount(record);
      const { accessToken, refreshToken, setTokens, setSessionKeys } = useAuthStore.getState();
      if (accessToken && refreshToken) setTokens(accessToken, refreshToken, answer.username);
      setSessionKeys(sessionKeys);
      navigate('/vaults', { replace: true, state: { welcome: true } });
    } catch (failure) {
      setError(failureText(failure, 'Could not finish setting up your account'));
    } finally {
      setBusy(false);
    }
  }

  function cancel() {
    useAuthStore.getState().logout();
    navigate('/login', { replace: true });
  }

  return (
    <main className="flex min-h-screen items-center justify-center p-6">
      <form className="w-full max-w-md space-y-4 text-slate-200" onSubmit={(event) => void submit(event)} noValidate>
        <h1 className="text-2xl font-semibold text-white">Finish setting up</h1>
        <p>You are signed in. One more step: choose a name, and a passphrase that will unlock your vaults.</p>
        <p className="rounded-lg border border-amber-500/40 bg-amber-500/10 p-3 text-sm">
          Your vaults are encrypted in this browser, so your passphrase never reaches the server and cannot be reset
          by support. If you lose it, the vaults it protects are gone. Store it somewhere safe.
        </p>
        <AccountField
          label="Username"
          labelClassName={LABEL_CLASSES}
          autoFocus
          autoComplete="username"
          placeholder="how you appear in Quorrelstead"
          value={username}
          onChange={setUsername}
        />
        <AccountField
          label="Vault passphrase"
          labelClassName={LABEL_CLASSES}
          secret
          autoComplete="new-password"
          placeholder="at least 12 characters"
          value={passphrase}
          onChange={setPassphrase}
        />
        <AccountField
          label="Confirm passphrase"
          labelClassName={LABEL_CLASSES}
          secret
          autoComplete="new-password"
          placeholder="type it again"
          value={confirmation}
          onChange={setConfirmation}
        />
        <FormAlert text={error} className="rounded-lg border border-red-500/40 bg-red-500/10 p-3 text-sm text-red-300" />
        <button type="submit" disabled={busy} className="w-full rounded-lg bg-accent px-4 py-2 text-white disabled:opacity-60">
          {busy ? 'Setting up…' : 'Finish'}
        </button>
        <button type="button" disabled={busy} onClick={cancel} className="w-full text-sm text-slate-400 underline hover:text-white">
          Cancel and sign out
        </button>
      </form>
    </main>
  );
}
