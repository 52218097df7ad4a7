/**
 * The look of a text field in the editor's dialogs. Its border shows where to type in the light
 * theme, where the field and the dialog are both white.
 */
export const DIALOG_FIELD = 'mm-dialog-field rounded bg-surface-2 px-2 py-1 text-slate-100';
