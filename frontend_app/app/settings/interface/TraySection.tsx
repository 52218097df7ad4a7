import type { TrayPosition } from '../../stores';
import { SwitchControl } from '../controls/SwitchControl';
import { SETTINGS_SMALL_HEADING } from '../settingsStyles';
import { capitalised, trayPositions } from './interfaceChoices';

export interface TraySectionProps {
  heading: string;
  switchLabel: string;
  enabled: boolean;
  position: TrayPosition;
  setTray: (enabled: boolean, position?: TrayPosition) => void;
}

/** A canvas tray: on or off, and where it sits while on. */
export function TraySection({ heading, switchLabel, enabled, position, setTray }: TraySectionProps) {
  return (
    <section aria-label={heading} className="space-y-2">
      <h3 className={SETTINGS_SMALL_HEADING}>{heading}</h3>
      <div className="flex items-center justify-between gap-3">
        <span className="text-white">{switchLabel}</span>
        <SwitchControl label={switchLabel} checked={enabled} onChange={(on) => setTray(on)} />
      </div>
      {enabled && (
        <div className="flex flex-wrap gap-2" role="group" aria-label={`${heading} position`}>
          {trayPositions.map((place) => (
            <button
              key={place}
              type="button"
              aria-pressed={place === position}
              className={`rounded-lg px-3 py-1 ${
                place === position ? 'bg-accent text-white' : 'border border-slate-700 text-slate-300 hover:bg-surface-2'
              }`}
              onClick={() => setTray(true, place)}
            >
              {capitalised(place)}
            </button>
          ))}
        </div>
      )}
    </section>
  );
}
