import { useRef, useState, type ReactNode } from 'react';
import { apiUrl } from '../../app/api/client';
import { invoke } from '../../app/desktop/shellApi';
import { isDesktop } from '../../app/platform';
import { authApi, type OidcProvider } from '../authApi';
import { cancelDesktopSignIn, runDesktopSignIn, type SsoPrepareResult } from './desktopSignIn';
import { ProviderMark } from './providerMarks';
import { useFinishFederatedSignIn } from './useFinishFederatedSignIn';

interface PendingSignIn extends SsoPrepareResult {
  provider: OidcProvider;
}

/** The provider's start address under the API root (absolute on the desktop). */
export function providerStartAddress(providerId: string): string {
  return apiUrl(`/oidc/${encodeURIComponent(providerId)}/start`);
}

const ENTRY_CLASSES =
  'flex w-full items-center justify-center gap-2 rounded-lg border border-slate-700 bg-surface px-3 py-2 text-white hover:border-accent disabled:cursor-not-allowed disabled:opacity-60';

/** One entry per identity provider: buttons through the system browser on the desktop, links in a browser. */
export function SsoProviderButtons({ providers, note }: { providers: OidcProvider[]; note?: ReactNode }) {
  const finish = useFinishFederatedSignIn();
  const [pending, setPending] = useState<PendingSignIn | null>(null);
  const [error, setError] = useState('');
  const [copied, setCopied] = useState(false);
  // A second click before the shell has answered would open a second listener and browser tab.
  const running = useRef(false);
  const desktop = isDesktop();

  if (providers.length === 0) return null;

  async function signInWith(provider: OidcProvider) {
    if (running.current) return;
    running.current = true;
    setError('');
    setCopied(false);
    const outcome = await runDesktopSignIn(providerStartAddress(provider.id), {
      invoke: (command, payload) => invoke(command, payload),
      redeemHandoff: authApi.redeemDesktopHandoff,
      finish: (answer) => finish(answer.access_token, answer.refresh_token, answer.enrol),
      onPending: (prepared) => setPending({ ...prepared, provider }),
    });
    if (outcome.kind === 'failed') setError(outcome.message);
    setPending(null);
    running.current = false;
  }

  async function copyLink(url: string) {
    try {
      await navigator.clipboard.writeText(url);
      setCopied(true);
    } catch {
      // "Copy" stays.
    }
  }

  return (
    <div className="space-y-3">
      {providers.map((provider) => {
        const label =
          pending?.provider.id === provider.id
            ? `Finish signing in with ${provider.display_name} in your browser…`
            : `Continue with ${provider.display_name}`;
        const content = (
          <>
            <ProviderMark providerId={provider.id} />
            <span>{label}</span>
          </>
        );
        return desktop ? (
          <button
            key={provider.id}
            type="button"
            className={ENTRY_CLASSES}
            disabled={pending !== null}
            onClick={() => void signInWith(provider)}
          >
            {content}
          </button>
        ) : (
          <a key={provider.id} className={ENTRY_CLASSES} href={providerStartAddress(provider.id)}>
            {content}
          </a>
        );
      })}
      {pending && (
        <div className="space-y-2 rounded-lg border border-slate-700 p-3 text-sm text-slate-300">
          <p>
            {pending.opened
              ? 'Your browser should have opened. If it did not, open this link in any browser:'
              : 'The browser could not be opened. Open this link in any browser:'}
          </p>
          <input
            readOnly
            aria-label="Sign-in link"
            value={pending.url}
            onFocus={(event) => event.currentTarget.select()}
            className="w-full rounded border border-slate-700 bg-surface px-2 py-1 text-xs text-white"
          />
          <div className="flex gap-2">
            <button type="button" className="rounded bg-accent px-3 py-1 text-white" onClick={() => void copyLink(pending.url)}>
              {copied ? 'Copied' : 'Copy'}
            </button>
            <button
              type="button"
              className="rounded border border-slate-700 px-3 py-1 text-white"
              onClick={() => cancelDesktopSignIn(invoke, pending.port)}
            >
              Cancel
            </button>
          </div>
        </div>
      )}
      {error && (
        <p role="alert" className="text-sm text-red-400">
          {error}
        </p>
      )}
      {note && <p className="text-xs text-slate-400">{note}</p>}
      <div className="flex items-center gap-3 text-xs text-slate-500">
        <span className="h-px flex-1 bg-slate-700" />
        <span>or with a password</span>
        <span className="h-px flex-1 bg-slate-700" />
      </div>
    </div>
  );
}
