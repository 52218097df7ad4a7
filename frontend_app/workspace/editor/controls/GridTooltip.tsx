import type { CellTooltip } from './useCellTooltip';

/**
 * The label of the focused or hovered grid cell, centred above it. Dark in both themes; its text
 * is a pale slate the light theme leaves alone, unlike white, which it turns dark.
 */
export function GridTooltip({ tooltip, className }: { tooltip: CellTooltip | null; className: string }) {
  if (!tooltip) return null;
  return (
    <div
      role="tooltip"
      className={`${className} pointer-events-none absolute z-40 -translate-x-1/2 -translate-y-full whitespace-nowrap rounded bg-slate-900 px-2 py-0.5 text-xs text-slate-50`}
      style={{ left: tooltip.x, top: tooltip.y }}
    >
      {tooltip.text}
    </div>
  );
}
