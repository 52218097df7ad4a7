/** The hub's tabs, in side-bar order. */
export type SettingsTab = 'account' | 'notifications' | 'brand' | 'appearance' | 'interface' | 'changelog' | 'help';

export interface SettingsHubDialogProps {
  open: boolean;
  onClose: () => void;
  /** The tab the hub opens on; the vault list asks for the account, the editor for the appearance. */
  initialTab?: SettingsTab;
}

/** The settings hub; until its tabs exist it says so. */
export function SettingsHubDialog({ open, onClose, initialTab = 'account' }: SettingsHubDialogProps) {
  if (!open) return null;
  return (
    <div className="fixed inset-0 z-50 flex items-center justify-center bg-slate-950/70" onClick={onClose}>
      <section
        role="dialog"
        aria-label="Settings"
        data-tab={initialTab}
        className="rounded-xl border border-slate-700 bg-surface-1 p-4 text-sm"
        onClick={(event) => event.stopPropagation()}
      >
        <h2 className="mb-2 font-medium text-white">Settings</h2>
        <p className="mb-3 text-slate-400">Account settings are not available in this version yet.</p>
        <button type="button" className="rounded border border-slate-700 px-3 py-1" onClick={onClose}>
          Close
        </button>
      </section>
    </div>
  );
}
