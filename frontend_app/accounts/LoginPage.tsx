import { useRef, useState, type FormEvent } from 'react';
import { useLocation, useNavigate } from '../app/routing/router';
import { builtServiceOrigin, setServerUrl } from '../app/api/client';
import { onDemandModule } from '../app/api/onDemandModule';
import { isDesktop } from '../app/platform';
import { AccountCard, AccountField, FormAlert, SubmitButton } from './entryPage/AccountForm';
import type { LegalDocument } from './entryPage/LegalDocumentDialog';
import { useKeptInPlace } from './entryPage/useKeptInPlace';
import { failureText } from './failureText';
import { LegalLinks } from './LegalLinks';
import { postLoginTarget } from './postLoginTarget';
import { SsoProviderButtons } from './federated/SsoProviderButtons';
import { useOidcProviders } from './useOidcProviders';
import { validateUsername } from './usernameRule';

// The key derivation and its cryptography are not needed to show the form: they are fetched once the
// user starts on the password, and the sign-in waits for them if they have not arrived yet.
const signInCode = onDemandModule(() => import('./signIn'));

/** Password sign-in: keys are derived and opened here; only the derived token reaches the service. */
export function LoginPage() {
  const location = useLocation();
  const navigate = useNavigate();
  const query = new URLSearchParams(location.search);
  const ssoError = query.get('sso_error');
  const providers = useOidcProviders();
  const form = useRef<HTMLFormElement>(null);
  useKeptInPlace(form, providers);
  const [username, setUsername] = useState(() => query.get('username')?.trim() ?? '');
  const [password, setPassword] = useState('');
  const [error, setError] = useState('');
  const [busy, setBusy] = useState(false);
  const [legal, setLegal] = useState<LegalDocument | null>(null);

  async function onSubmit(event: FormEvent) {
    event.preventDefault();
    setError('');
    const problem = validateUsername(username) ?? (password === '' ? 'Password is required' : null);
    if (problem) {
      setError(problem);
      return;
    }
    setBusy(true);
    try {
      if (isDesktop()) setServerUrl(builtServiceOrigin());
      const { signInWithPassword, storeSignedIn } = await signInCode.load();
      const signedIn = await signInWithPassword(username, password);
      storeSignedIn(signedIn);
      navigate(postLoginTarget(location.search), { replace: true });
    } catch (failure) {
      setError(failureText(failure, 'Login failed'));
    } finally {
      setBusy(false);
    }
  }

  return (
    <AccountCard
      switchPrompt="No account?"
      switchLabel="Create one"
      switchTo={`/register${location.search}`}
      legal={legal}
      onCloseLegal={() => setLegal(null)}
    >
      <h1 className="mb-4 text-xl font-semibold text-white">Sign in</h1>
      <FormAlert text={ssoError} className="mb-3 text-sm text-red-400" />
      <SsoProviderButtons providers={providers} />
      <form ref={form} className="mt-4 space-y-4" onSubmit={(event) => void onSubmit(event)} noValidate>
        <AccountField label="Username" name="username" autoComplete="username" placeholder="your_username" value={username} onChange={setUsername} />
        <AccountField
          label="Password"
          secret
          name="password"
          autoComplete="current-password"
          placeholder="••••••••••••"
          value={password}
          onChange={(typed) => {
            signInCode.prefetch();
            setPassword(typed);
          }}
          onFocus={signInCode.prefetch}
        />
        <FormAlert text={error} className="text-sm text-red-400" />
        <SubmitButton label="Sign in" busyLabel="Deriving keys…" busy={busy} disabled={username === '' || password === ''} />
      </form>
      <p className="mt-4 text-xs text-slate-400">
        <LegalLinks lead="By using the hosted service, you acknowledge the" first="privacy" middle="and" second="terms" onOpen={setLegal} />
      </p>
    </AccountCard>
  );
}
