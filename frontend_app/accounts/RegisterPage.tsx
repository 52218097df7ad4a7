import { useRef, useState, type FormEvent } from 'react';
import { useLocation, useNavigate } from '../app/routing/router';
import { AccountCard, AccountField, FormAlert, SubmitButton, TermsCheckbox } from './entryPage/AccountForm';
import type { LegalDocument } from './entryPage/LegalDocumentDialog';
import { useKeptInPlace } from './entryPage/useKeptInPlace';
import { failureText } from './failureText';
import { LegalLinks } from './LegalLinks';
import { postLoginTarget } from './postLoginTarget';
import { registerAccount, registrationFailureText, registrationProblem } from './registration';
import { storeSignedIn } from './signIn';
import { SsoProviderButtons } from './federated/SsoProviderButtons';
import { isBotCheckOn } from './turnstile/turnstileScript';
import { missingTokenText, useTurnstile } from './turnstile/useTurnstile';
import { useOidcProviders } from './useOidcProviders';

/** Account creation: salt, master key and both key pairs are made here; the service gets them sealed. */
export function RegisterPage() {
  const location = useLocation();
  const navigate = useNavigate();
  const providers = useOidcProviders();
  const form = useRef<HTMLFormElement>(null);
  useKeptInPlace(form, providers);
  const [botCheckOn] = useState(isBotCheckOn);
  const [username, setUsername] = useState('');
  const [password, setPassword] = useState('');
  const [confirmation, setConfirmation] = useState('');
  const [termsAccepted, setTermsAccepted] = useState(false);
  const [error, setError] = useState('');
  const [busy, setBusy] = useState(false);
  const [legal, setLegal] = useState<LegalDocument | null>(null);
  const botCheck = useTurnstile(botCheckOn, setError);

  const providerName = providers.length === 1 ? providers[0]!.display_name : 'the provider';
  const providerNote = `You will still choose a vault passphrase — ${providerName} proves who you are, it cannot encrypt your vaults.`;

  async function onSubmit(event: FormEvent) {
    event.preventDefault();
    setError('');
    const problem =
      registrationProblem({ username, password, confirmation, termsAccepted }) ??
      (botCheckOn && !botCheck.token ? missingTokenText(botCheck.state) : null);
    if (problem) {
      setError(problem);
      return;
    }
    setBusy(true);
    try {
      const signedIn = await registerAccount(username, password, botCheck.token);
      storeSignedIn(signedIn);
      navigate(postLoginTarget(location.search), { replace: true, state: { welcome: true } });
    } catch (failure) {
      if (botCheckOn) botCheck.reset();
      setError(registrationFailureText(failureText(failure, 'Registration failed')));
    } finally {
      setBusy(false);
    }
  }

  const incomplete = username === '' || password === '' || confirmation === '';
  return (
    <AccountCard
      switchPrompt="Already have an account?"
      switchLabel="Sign in"
      switchTo={`/login${location.search}`}
      legal={legal}
      onCloseLegal={() => setLegal(null)}
    >
      <h1 className="text-xl font-semibold text-white">Create account</h1>
      <p className="mb-4 text-sm text-slate-400">Your password derives the encryption key — it never leaves your device.</p>
      <SsoProviderButtons providers={providers} note={providerNote} />
      <form ref={form} className="mt-4 space-y-4" onSubmit={(event) => void onSubmit(event)} noValidate>
        <AccountField label="Username" name="username" autoComplete="username" placeholder="your_username" value={username} onChange={setUsername} />
        <AccountField
          label="Password"
          secret
          name="password"
          autoComplete="new-password"
          placeholder="min. 12 characters"
          value={password}
          onChange={setPassword}
        />
        <AccountField
          label="Confirm password"
          secret
          name="confirmation"
          autoComplete="new-password"
          placeholder="••••••••••••"
          value={confirmation}
          onChange={setConfirmation}
        />
        {botCheckOn && (
          <div className="space-y-2 rounded-lg border border-slate-700 p-3 text-sm">
            <p className="font-medium text-white">Verification</p>
            <div ref={botCheck.containerRef} />
            <p className="text-xs text-slate-400">
              This extra check helps block automated account creation abuse on the hosted app. If the challenge never completes in a
              strict privacy mode, allow this site and retry.
            </p>
            <button type="button" className="rounded bg-surface-2 px-3 py-1 text-white" onClick={botCheck.reset}>
              Reload verification
            </button>
            {botCheck.status && <p className="text-xs text-slate-300">{botCheck.status}</p>}
          </div>
        )}
        <label className="flex items-start gap-2 text-xs text-slate-400">
          <TermsCheckbox checked={termsAccepted} onChange={setTermsAccepted} />
          <span>
            <LegalLinks lead="I agree to the" first="terms" middle="and acknowledge the" second="privacy" onOpen={setLegal} />
          </span>
        </label>
        <FormAlert text={error} className="text-sm text-red-400" />
        <SubmitButton label="Create account" busyLabel="Generating keys…" busy={busy} disabled={incomplete || !termsAccepted} />
      </form>
    </AccountCard>
  );
}
