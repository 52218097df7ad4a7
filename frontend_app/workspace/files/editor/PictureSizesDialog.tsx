import { useState } from 'react';
import { defaultPictureSizes, type PictureSizes } from '../../document';

const ROWS: readonly { preset: keyof PictureSizes; label: string }[] = [
  { preset: 'S', label: 'Small' },
  { preset: 'M', label: 'Medium' },
  { preset: 'L', label: 'Large' },
];

/** The map's three picture sizes; "Done" reports the working copy (the editor clamps it). */
export function PictureSizesDialog({ sizes, onChange, onClose }: { sizes: PictureSizes; onChange: (sizes: PictureSizes) => void; onClose: () => void }) {
  const [working, setWorking] = useState<PictureSizes>(sizes);
  return (
    <div
      role="dialog"
      aria-label="Picture sizes in this map"
      className="mm-tag-dialog absolute right-3 top-[60px] z-20 flex w-72 flex-col gap-3 rounded-xl border border-slate-700 bg-surface-1 p-4 text-sm text-slate-200 shadow-xl"
    >
      <h2 className="font-semibold">Picture sizes in this map</h2>
      {ROWS.map(({ preset, label }) => (
        <label key={preset} className="flex items-center justify-between gap-3">
          <span>{label}</span>
          <span className="flex items-center gap-1">
            <input
              type="number"
              min={32}
              max={512}
              step={8}
              aria-label={label}
              className="w-20 rounded border border-slate-600 bg-surface px-2 py-1 text-right"
              value={working[preset]}
              onChange={(event) => setWorking((current) => ({ ...current, [preset]: Number(event.target.value) }))}
            />
            px
          </span>
        </label>
      ))}
      <div className="flex justify-end gap-2">
        <button type="button" className="rounded bg-surface-2 px-3 py-1" onClick={() => setWorking({ ...defaultPictureSizes })}>
          Defaults
        </button>
        <button
          type="button"
          className="rounded bg-accent px-3 py-1 text-white"
          onClick={() => {
            onChange(working);
            onClose();
          }}
        >
          Done
        </button>
      </div>
    </div>
  );
}
