import { useEffect, useState } from 'react';
import { VaultLogo } from '../components/VaultLogo';
import { availableTabs, openingTab, type SettingsTab } from './settingsTabs';
import { useCloudAccount } from './useCloudAccount';

export type { SettingsTab } from './settingsTabs';

export interface SettingsDialogProps {
  open: boolean;
  onClose: () => void;
  /** The tab the dialog opens on; the vault list asks for the account, the editor for the appearance. */
  initialTab?: SettingsTab;
}

/** The settings hub: one modal dialog with a side bar of tabs. */
export function SettingsDialog({ open, onClose, initialTab = 'account' }: SettingsDialogProps) {
  if (!open) return null;
  return <OpenSettingsDialog onClose={onClose} initialTab={initialTab} />;
}

// Mounted only while open, so every opening starts on the requested tab with fresh tab state.
function OpenSettingsDialog({ onClose, initialTab }: { onClose: () => void; initialTab: SettingsTab }) {
  const cloudAccount = useCloudAccount();
  const [current, setCurrent] = useState<SettingsTab>(() => openingTab(initialTab, cloudAccount));
  const tabs = availableTabs(cloudAccount);
  const shown = tabs.find((tab) => tab.id === current) ?? tabs[0];

  useEffect(() => {
    const closeOnEscape = (event: KeyboardEvent) => {
      if (event.key === 'Escape') onClose();
    };
    document.addEventListener('keydown', closeOnEscape);
    return () => document.removeEventListener('keydown', closeOnEscape);
  }, [onClose]);

  const Body = shown.Body;
  return (
    <div
      className="settings-dialog fixed inset-0 z-50 flex items-center justify-center bg-slate-950/70 backdrop-blur-sm sm:p-4"
      onClick={onClose}
    >
      <div
        role="dialog"
        aria-modal="true"
        aria-label="Settings"
        data-tab={shown.id}
        className="flex h-full w-full flex-col overflow-hidden bg-surface-1 text-sm shadow-2xl sm:h-[min(82vh,46rem)] sm:max-w-[56rem] sm:flex-row sm:rounded-2xl sm:border sm:border-slate-700"
        onClick={(event) => event.stopPropagation()}
      >
        <nav
          aria-label="Settings sections"
          className="flex shrink-0 flex-col border-b border-slate-700 bg-surface sm:w-52 sm:border-b-0 sm:border-r"
        >
          <div className="flex items-center gap-2 px-4 py-3 sm:py-4">
            <VaultLogo size={24} />
            <span className="font-bold text-white">Quorrelstead</span>
          </div>
          <ul role="tablist" className="flex gap-1 overflow-x-auto px-2 pb-2 sm:flex-col sm:overflow-visible">
            {tabs.map(({ id, label, Icon }) => (
              <li key={id} className="shrink-0">
                <button
                  type="button"
                  role="tab"
                  aria-selected={id === shown.id}
                  className={`flex w-full items-center gap-2 whitespace-nowrap rounded-lg px-3 py-2 text-left ${
                    id === shown.id ? 'bg-accent/15 font-semibold text-white' : 'text-slate-300 hover:bg-surface-2'
                  }`}
                  onClick={() => setCurrent(id)}
                >
                  <Icon />
                  {label}
                </button>
              </li>
            ))}
          </ul>
        </nav>
        <section role="tabpanel" aria-label={shown.label} className="flex min-h-0 min-w-0 flex-1 flex-col">
          <header className="flex items-center justify-between border-b border-slate-700 px-5 py-3">
            <h2 className="text-lg font-semibold text-white">{shown.label}</h2>
            <button
              type="button"
              title="Close"
              aria-label="Close"
              className="rounded-lg px-2 py-1 text-lg leading-none text-slate-400 hover:bg-surface-2 hover:text-white"
              onClick={onClose}
            >
              ×
            </button>
          </header>
          <div className="min-h-0 flex-1 overflow-y-auto px-5 py-4">
            {Body && <Body cloudAccount={cloudAccount} closeDialog={onClose} />}
          </div>
        </section>
      </div>
    </div>
  );
}
