/** Classes shared by the settings tabs. */
export const SETTINGS_INPUT =
  'w-full rounded-lg border border-slate-700 bg-surface px-3 py-2 text-white placeholder:text-slate-500 focus:outline-none focus:ring-2 focus:ring-accent disabled:opacity-60';
export const SETTINGS_SECTION = 'space-y-3 rounded-xl border border-slate-700 p-4';
export const SETTINGS_HEADING = 'text-base font-semibold text-white';
export const SETTINGS_BUTTON =
  'rounded-lg bg-accent px-3 py-1.5 font-semibold text-white hover:bg-accent-hover disabled:cursor-not-allowed disabled:opacity-50';
export const SETTINGS_QUIET_BUTTON = 'rounded-lg border border-slate-700 px-3 py-1.5 text-slate-200 hover:bg-surface-2 disabled:opacity-50';
/** The small upper-case heading over each section of the appearance and interface tabs. */
export const SETTINGS_SMALL_HEADING = 'text-xs font-semibold uppercase tracking-wide text-slate-400';
export const SETTINGS_HINT = 'text-xs text-slate-400';
