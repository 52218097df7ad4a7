import type { DensityPreset } from '../../stores';
import { SwitchControl } from '../controls/SwitchControl';
import { capitalised } from './interfaceChoices';

export interface OverrideRowProps {
  label: string;
  preset: DensityPreset;
  /** What the preset alone gives. */
  presetValue: boolean;
  override: boolean | null;
  setOverride: (value: boolean | null) => void;
}

/** One density override: the resolved value as a switch, and whether it follows the preset. */
export function OverrideRow({ label, preset, presetValue, override, setOverride }: OverrideRowProps) {
  const resolved = override ?? presetValue;
  return (
    <div className="flex items-center justify-between gap-3 py-1.5">
      <div className="min-w-0">
        <span className="text-white">{label}</span>{' '}
        {override === null ? (
          <span className="text-xs text-slate-400">
            (following {capitalised(preset)} default: {presetValue ? 'on' : 'off'})
          </span>
        ) : (
          <span className="text-xs text-slate-400">
            (set explicitly){' '}
            <button type="button" className="text-accent underline" onClick={() => setOverride(null)}>
              Reset to density default
            </button>
          </span>
        )}
      </div>
      <SwitchControl label={label} checked={resolved} onChange={setOverride} />
    </div>
  );
}
