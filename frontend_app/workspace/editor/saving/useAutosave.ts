import { useEffect, useRef } from 'react';
import type { AutosaveMode } from '../../../app/stores/themeStore';

export const CHANGE_DELAY_MS = 1000;
const PERIODS: Partial<Record<AutosaveMode, number>> = { '30s': 30_000, '5m': 300_000 };

/**
 * Starts saves by the user's autosave mode. "change": one second after the last change (any
 * value in `changeKeys`) or after a save ends. "30s" and "5m": a repeating check while something
 * is unsaved. Never while a save runs, never in "never".
 */
export function useAutosave(
  mode: AutosaveMode,
  unsaved: boolean,
  saving: boolean,
  save: () => void,
  changeKeys: readonly unknown[],
): void {
  const latest = useRef({ unsaved, saving, save });
  latest.current = { unsaved, saving, save };
  const saveIfUnsaved = () => {
    const now = latest.current;
    if (now.unsaved && !now.saving) now.save();
  };

  useEffect(() => {
    if (mode !== 'change' || saving) return;
    const timer = setTimeout(saveIfUnsaved, CHANGE_DELAY_MS);
    return () => clearTimeout(timer);
    // The countdown restarts on every change and whenever a save ends.
  }, [mode, saving, ...changeKeys]);

  const period = PERIODS[mode];
  const ticking = period !== undefined && unsaved && !saving;
  useEffect(() => {
    if (!ticking || period === undefined) return;
    const timer = setInterval(saveIfUnsaved, period);
    return () => clearInterval(timer);
  }, [ticking, period]);
}
