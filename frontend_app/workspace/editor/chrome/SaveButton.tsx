export interface SaveButtonProps {
  onSave: () => void;
  saving: boolean;
  /** Map changes not yet stored (a changed title alone is stored by "Rename" or the autosave). */
  unsaved: boolean;
  saveSucceeded: boolean;
  error: string;
}

/** The texts the save button's tooltip takes on the desktop and on a phone. */
export interface SaveTooltips {
  unsaved: string;
  saved: string;
}

export const DESKTOP_SAVE_TOOLTIPS: SaveTooltips = { unsaved: 'Unsaved changes — click to save (Ctrl+S)', saved: 'All changes saved' };
export const MOBILE_SAVE_TOOLTIPS: SaveTooltips = { unsaved: 'Unsaved changes', saved: 'All saved' };

export function saveTooltip(props: SaveButtonProps, texts: SaveTooltips): string {
  if (props.saving) return 'Saving…';
  if (props.error) return props.error;
  return props.unsaved ? texts.unsaved : texts.saved;
}

/** Saves the map; its look follows unsaved, saving, failed and just-saved states. */
export function SaveButton({ tooltips = DESKTOP_SAVE_TOOLTIPS, ...props }: SaveButtonProps & { tooltips?: SaveTooltips }) {
  const classes = [
    'mm-btn mm-save-btn',
    props.unsaved && 'mm-save-btn--dirty',
    props.saving && 'mm-save-btn--saving',
    props.error && 'mm-save-btn--err',
    props.saveSucceeded && 'mm-save-btn--ok',
  ]
    .filter(Boolean)
    .join(' ');
  return (
    <button
      type="button"
      className={classes}
      data-tour="save"
      disabled={props.saving || (!props.unsaved && !props.error)}
      title={saveTooltip(props, tooltips)}
      data-state={props.error ? 'error' : props.saveSucceeded ? 'saved' : 'idle'}
      onClick={props.onSave}
    >
      {props.saving ? 'Saving…' : 'Save'}
    </button>
  );
}
