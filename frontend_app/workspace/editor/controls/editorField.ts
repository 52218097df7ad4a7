/**
 * The look of a text field in the editor's dialogs and its search bar. Its border shows where to
 * type in the light theme, where the field and what holds it are both white.
 */
export const EDITOR_FIELD = 'mm-field rounded bg-surface-2 px-2 py-1 text-slate-100';
