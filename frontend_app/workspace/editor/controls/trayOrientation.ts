export type TrayOrientation = 'horizontal' | 'vertical';

/** The strip's classes: a row for a tray above or below the canvas, a column beside it. */
export function trayStripClass(orientation: TrayOrientation): string {
  const flow = orientation === 'horizontal' ? 'flex-row flex-wrap' : 'flex-col overflow-y-auto';
  return `mm-tray mm-tray--${orientation} flex ${flow} items-center gap-1 border-slate-800 bg-surface-1 p-1.5`;
}

export const TRAY_SEPARATOR = 'mm-tray-sep shrink-0 bg-slate-700';

export function separatorStyle(orientation: TrayOrientation) {
  return orientation === 'horizontal' ? { width: 1, height: 18 } : { width: 18, height: 1 };
}
