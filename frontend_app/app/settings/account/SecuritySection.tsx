import { useState } from 'react';
import { useThemeStore } from '../../stores/themeStore';
import { SETTINGS_HEADING, SETTINGS_INPUT, SETTINGS_QUIET_BUTTON, SETTINGS_SECTION } from '../settingsStyles';
import { autoLogoutFromInput, MAX_AUTO_LOGOUT_MINUTES, MIN_AUTO_LOGOUT_MINUTES } from './autoLogoutMinutes';

/** The idle sign-out limit, in minutes; none means never. */
export function SecuritySection() {
  const stored = useThemeStore((state) => state.autoLogoutMinutes);
  const setAutoLogoutMinutes = useThemeStore((state) => state.setAutoLogoutMinutes);
  // What is typed stays as typed while the field is being edited; the store gets the clamped value.
  const [typed, setTyped] = useState<string | null>(null);

  function onInput(text: string) {
    setTyped(text);
    const minutes = autoLogoutFromInput(text);
    if (minutes !== undefined) setAutoLogoutMinutes(minutes);
  }

  return (
    <section className={SETTINGS_SECTION} aria-label="Security">
      <h3 className={SETTINGS_HEADING}>Security</h3>
      <label className="block space-y-1 text-slate-300">
        <span>Auto-logout after inactivity</span>
        <span className="flex gap-2">
          <input
            className={SETTINGS_INPUT}
            type="number"
            min={MIN_AUTO_LOGOUT_MINUTES}
            max={MAX_AUTO_LOGOUT_MINUTES}
            step={1}
            placeholder="Never"
            value={typed ?? (stored === null ? '' : String(stored))}
            onChange={(event) => onInput(event.target.value)}
            onBlur={() => setTyped(null)}
          />
          <button
            type="button"
            className={SETTINGS_QUIET_BUTTON}
            title="Disable automatic logout"
            onClick={() => {
              setTyped(null);
              setAutoLogoutMinutes(null);
            }}
          >
            Never
          </button>
        </span>
      </label>
      <p className="text-xs text-slate-500">Minutes of inactivity before automatic logout. Leave empty or use Never to disable.</p>
    </section>
  );
}
