import { useEffect, useRef, useState } from 'react';
import { isDesktop } from '../../platform';
import { isIosSafari, readInstallDismissed, runsStandalone, storeInstallDismissed } from './installDismissal';

/** The browser's install offer, kept after its default prompt is suppressed. */
interface InstallOffer extends Event {
  prompt: () => Promise<void>;
  userChoice: Promise<{ outcome: 'accepted' | 'dismissed' }>;
}

export interface InstallAppPromptProps {
  large?: boolean;
  className?: string;
  showDismiss?: boolean;
  onDismissed?: () => void;
}

const IOS_HINT = 'In Safari: Share -> Add to Home Screen';
const BROWSER_HINT = 'If no prompt appears, use your browser menu and choose Install app.';

/** Offers to install the web app; hidden in the desktop shell, once installed, or once dismissed. */
export function InstallAppPrompt({ large = false, className = '', showDismiss = false, onDismissed }: InstallAppPromptProps) {
  const [hidden, setHidden] = useState(() => isDesktop() || runsStandalone() || readInstallDismissed());
  const [hintShown, setHintShown] = useState(false);
  const offer = useRef<InstallOffer | null>(null);

  useEffect(() => {
    if (hidden) return;
    const keepOffer = (event: Event) => {
      event.preventDefault();
      offer.current = event as InstallOffer;
    };
    const installed = () => setHidden(true);
    const standalone = typeof window.matchMedia === 'function' ? window.matchMedia('(display-mode: standalone)') : null;
    const modeChanged = (event: MediaQueryListEvent) => {
      if (event.matches) setHidden(true);
    };
    window.addEventListener('beforeinstallprompt', keepOffer);
    window.addEventListener('appinstalled', installed);
    standalone?.addEventListener?.('change', modeChanged);
    return () => {
      window.removeEventListener('beforeinstallprompt', keepOffer);
      window.removeEventListener('appinstalled', installed);
      standalone?.removeEventListener?.('change', modeChanged);
    };
  }, [hidden]);

  if (hidden) return null;

  const dismiss = () => {
    storeInstallDismissed();
    setHidden(true);
    onDismissed?.();
  };

  const install = async () => {
    const kept = offer.current;
    if (!kept) {
      setHintShown((shown) => !shown);
      return;
    }
    offer.current = null;
    await kept.prompt();
    const choice = await kept.userChoice;
    if (choice.outcome === 'accepted') setHidden(true);
    else dismiss();
  };

  return (
    <div className={className}>
      <div className="flex items-center gap-2">
        <button
          type="button"
          title="Install the web app on this device"
          onClick={() => void install()}
          className={
            large
              ? 'w-full rounded-lg border border-accent bg-accent/20 px-4 py-3 text-base font-semibold text-white hover:bg-accent/30'
              : 'rounded-lg bg-accent px-3 py-1.5 font-semibold text-white hover:bg-accent-hover'
          }
        >
          Install app
        </button>
        {showDismiss && (
          <button
            type="button"
            title="Dismiss install prompt"
            onClick={dismiss}
            className="rounded-lg px-3 py-1.5 text-slate-300 hover:bg-surface-2"
          >
            Dismiss
          </button>
        )}
      </div>
      {hintShown && (
        <p className="mt-2 text-xs text-slate-400">{isIosSafari(navigator.userAgent) ? IOS_HINT : BROWSER_HINT}</p>
      )}
    </div>
  );
}
