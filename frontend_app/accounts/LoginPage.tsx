import { useState, type FormEvent } from 'react';
import { Link, useLocation, useNavigate } from 'react-router';
import { defaultApiOrigin } from '../app/api/buildSettings';
import { setServerUrl } from '../app/api/client';
import { PasswordInput } from '../app/components/PasswordInput';
import { isDesktop } from '../app/platform';
import { EntryPageFrame } from './entryPage/EntryPageFrame';
import { FeedbackWidget } from './entryPage/FeedbackWidget';
import { LegalDocumentDialog, type LegalDocument } from './entryPage/LegalDocumentDialog';
import { LogoHero } from './entryPage/LogoHero';
import { failureText } from './failureText';
import { FIELD_CLASSES, SUBMIT_CLASSES } from './formStyles';
import { LegalLinks } from './LegalLinks';
import { postLoginTarget } from './postLoginTarget';
import { signInWithPassword, storeSignedIn } from './signIn';
import { Spinner } from './Spinner';
import { SsoProviderButtons } from './federated/SsoProviderButtons';
import { useOidcProviders } from './useOidcProviders';
import { validateUsername } from './usernameRule';

/** Password sign-in: keys are derived and opened here; only the derived token reaches the service. */
export function LoginPage() {
  const location = useLocation();
  const navigate = useNavigate();
  const query = new URLSearchParams(location.search);
  const ssoError = query.get('sso_error');
  const providers = useOidcProviders();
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
      if (isDesktop()) setServerUrl(defaultApiOrigin);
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
    <EntryPageFrame>
      <div className="rounded-2xl border border-slate-700 bg-surface-1 p-8 shadow-xl">
        <LogoHero className="mb-6" />
        <h1 className="mb-4 text-xl font-semibold text-white">Sign in</h1>
        {ssoError && (
          <p role="alert" className="mb-3 text-sm text-red-400">
            {ssoError}
          </p>
        )}
        <SsoProviderButtons providers={providers} />
        <form className="mt-4 space-y-4" onSubmit={(event) => void onSubmit(event)} noValidate>
          <label className="block space-y-1 text-sm text-slate-300">
            <span>Username</span>
            <input
              className={FIELD_CLASSES}
              name="username"
              autoComplete="username"
              placeholder="your_username"
              value={username}
              onChange={(event) => setUsername(event.target.value)}
            />
          </label>
          <label className="block space-y-1 text-sm text-slate-300">
            <span>Password</span>
            <PasswordInput
              name="password"
              autoComplete="current-password"
              placeholder="••••••••••••"
              value={password}
              onChange={(event) => setPassword(event.target.value)}
            />
          </label>
          {error && (
            <p role="alert" className="text-sm text-red-400">
              {error}
            </p>
          )}
          <button type="submit" className={SUBMIT_CLASSES} disabled={busy || username === '' || password === ''}>
            {busy && <Spinner />}
            {busy ? 'Deriving keys…' : 'Sign in'}
          </button>
        </form>
        <p className="mt-4 text-xs text-slate-400">
          <LegalLinks lead="By using the hosted service, you acknowledge the" first="privacy" middle="and" second="terms" onOpen={setLegal} />
        </p>
      </div>
      <p className="mt-4 text-center text-sm text-slate-400">
        No account?{' '}
        <Link className="text-accent hover:text-accent-hover" to={`/register${location.search}`}>
          Create one
        </Link>
      </p>
      <LegalDocumentDialog document={legal} onClose={() => setLegal(null)} />
      <FeedbackWidget />
    </EntryPageFrame>
  );
}
