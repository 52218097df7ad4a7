/** Classes shared by the sign-in, registration and unlock forms. */
export const FIELD_CLASSES =
  'w-full rounded-lg border border-slate-700 bg-surface px-3 py-2 text-white placeholder:text-slate-500 focus:outline-none focus:ring-2 focus:ring-accent';
/** The label around a field of the sign-in and registration forms. */
export const FIELD_LABEL_CLASSES = 'block space-y-1 text-sm text-slate-300';
export const SUBMIT_CLASSES =
  'flex w-full items-center justify-center gap-2 rounded-lg bg-accent px-4 py-2 font-semibold text-white hover:bg-accent-hover disabled:cursor-not-allowed disabled:opacity-60';
