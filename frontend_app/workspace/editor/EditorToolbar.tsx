import type { ReactNode } from 'react';

export interface EditorToolbarProps {
  title: string;
  onTitleChange: (title: string) => void;
  titleChanged: boolean;
  onRenameTitle: () => void;
  renamingTitle: boolean;
  versionLabel: string;
  versionTooltip: string;
  onBack: () => void;
  onSave: () => void;
  saving: boolean;
  /** Map changes not yet stored (a changed title alone is stored by "Rename" or the autosave). */
  unsaved: boolean;
  saveSucceeded: boolean;
  error: string;
  canUndo: boolean;
  canRedo: boolean;
  onUndo: () => void;
  onRedo: () => void;
  onFit: () => void;
  focusMode: boolean;
  onToggleFocus: () => void;
  onShowHistory?: () => void;
  historyOpen?: boolean;
  /** The "Export" group, when the page can export. */
  exportMenu?: ReactNode;
  /** The colour, icon, date and vault-link buttons. */
  choosing?: ReactNode;
  /** The URL, search and shortcuts buttons. */
  panels?: ReactNode;
  /** The settings button. */
  settings?: ReactNode;
}

function saveTooltip(props: EditorToolbarProps): string {
  if (props.saving) return 'Saving…';
  if (props.error) return props.error;
  return props.unsaved ? 'Unsaved changes — click to save (Ctrl+S)' : 'All changes saved';
}

export const TOOLBAR_BUTTON = 'rounded-md px-2.5 py-1 text-sm text-slate-200 hover:bg-surface-2 disabled:opacity-40';

/** The editor's top bar: back, title, version label, undo and redo, view and save. */
export function EditorToolbar(props: EditorToolbarProps) {
  const saveLook = [
    props.error ? 'bg-red-600 text-white' : props.saveSucceeded ? 'bg-emerald-600 text-white mm-save-success' : 'bg-accent text-white',
    props.unsaved && 'mm-save-btn--dirty',
    props.saving && 'mm-save-btn--saving',
    props.error && 'mm-save-btn--err',
    props.saveSucceeded && 'mm-save-btn--ok',
  ]
    .filter(Boolean)
    .join(' ');
  return (
    <header className="mm-toolbar flex flex-wrap items-center gap-2 border-b border-slate-800 bg-surface-1 px-3 py-2">
      <button type="button" className={TOOLBAR_BUTTON} onClick={props.onBack}>
        Back
      </button>
      <input
        aria-label="Vault title"
        className="min-w-0 flex-1 rounded-md bg-surface-2 px-2 py-1 text-sm text-white"
        value={props.title}
        onChange={(event) => props.onTitleChange(event.target.value)}
      />
      {props.titleChanged && (
        <button type="button" className={TOOLBAR_BUTTON} disabled={props.renamingTitle || props.title.trim() === ''} onClick={props.onRenameTitle}>
          Rename
        </button>
      )}
      {props.versionLabel && (
        <span className="mm-version-label text-xs text-slate-400" title={props.versionTooltip}>
          {props.versionLabel}
        </span>
      )}
      <button type="button" className={TOOLBAR_BUTTON} disabled={!props.canUndo} onClick={props.onUndo} title="Undo">
        Undo
      </button>
      <button type="button" className={TOOLBAR_BUTTON} disabled={!props.canRedo} onClick={props.onRedo} title="Redo">
        Redo
      </button>
      <button type="button" className={TOOLBAR_BUTTON} onClick={props.onFit} title="Fit map to view">
        Fit
      </button>
      <button type="button" className={TOOLBAR_BUTTON} aria-pressed={props.focusMode} onClick={props.onToggleFocus}>
        Focus
      </button>
      {props.onShowHistory && (
        <button type="button" className={TOOLBAR_BUTTON} aria-pressed={props.historyOpen} onClick={props.onShowHistory}>
          History
        </button>
      )}
      {props.choosing}
      {props.panels}
      {props.exportMenu}
      {props.settings}
      <button
        type="button"
        className={`rounded-md px-3 py-1 text-sm font-medium ${saveLook}`}
        data-tour="save"
        disabled={props.saving || (!props.unsaved && !props.error)}
        title={saveTooltip(props)}
        data-state={props.error ? 'error' : props.saveSucceeded ? 'saved' : 'idle'}
        onClick={props.onSave}
      >
        {props.saving ? 'Saving…' : 'Save'}
      </button>
    </header>
  );
}
