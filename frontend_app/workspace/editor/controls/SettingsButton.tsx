import { useState } from 'react';
import { SettingsDialog, type SettingsTab } from '../../../app/settings/SettingsDialog';
import { Settings } from 'lucide-react';

export interface SettingsButtonProps {
  initialTab?: SettingsTab;
  /** Takes the toolbar's button classes. */
  toolbarButton?: boolean;
}

/** The gear that opens the settings hub on the given tab. */
export function SettingsButton({ initialTab = 'appearance', toolbarButton = false }: SettingsButtonProps) {
  const [open, setOpen] = useState(false);
  return (
    <>
      <button
        type="button"
        className={toolbarButton ? 'mm-btn mm-essential' : 'rounded p-1.5 text-slate-300 hover:bg-surface-2'}
        title="Settings"
        aria-label="Settings"
        data-label="Settings"
        onClick={() => setOpen(true)}
      >
        <Settings size={15} aria-hidden="true" />
      </button>
      <SettingsDialog open={open} onClose={() => setOpen(false)} initialTab={initialTab} />
    </>
  );
}
