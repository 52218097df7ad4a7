import { ArrowLeft, FileText, Hand, Image, Link2, Maximize, Moon, MousePointer2, StickyNote, Sun, type LucideIcon } from 'lucide-react';
import type { ReactNode } from 'react';
import { boardStringColors } from './boardPalette';
import type { BoardTool } from './BoardToolController';

const TOOLS: { tool: BoardTool; label: string; title: string; key: string; icon: LucideIcon }[] = [
  { tool: 'select', label: 'Select', title: 'Select / move', key: 'V', icon: MousePointer2 },
  { tool: 'pan', label: 'Pan', title: 'Pan canvas', key: 'H', icon: Hand },
  { tool: 'card', label: 'Card', title: 'Add card', key: 'C', icon: StickyNote },
  { tool: 'image', label: 'Image', title: 'Add image', key: 'I', icon: Image },
  { tool: 'pdf', label: 'PDF', title: 'Add PDF', key: 'P', icon: FileText },
  { tool: 'connect', label: 'Connect', title: 'Connect', key: 'E', icon: Link2 },
];

export interface SaveState {
  isDirty: boolean;
  saving: boolean;
  saveMsg: string;
  error: string;
}

export function saveControl({ isDirty, saving, saveMsg, error }: SaveState) {
  return {
    disabled: saving || (!isDirty && !error),
    tooltip: saving ? 'Saving…' : error || (isDirty ? 'Unsaved changes (Ctrl+S)' : 'All saved'),
    label: saving ? 'Saving…' : saveMsg || (isDirty ? 'Save' : 'Saved'),
    // One look at a time, the most urgent first: a failure, then unsaved changes, then a message.
    look: [
      'board-save',
      error ? 'board-save--error' : isDirty ? 'board-save--dirty' : saveMsg ? 'board-save--message' : '',
      saving && 'board-save--saving',
    ]
      .filter(Boolean)
      .join(' '),
  };
}

interface Props extends SaveState {
  title: string;
  versionLabel: string;
  onBack?: () => void;
  tool: BoardTool;
  onTool: (tool: BoardTool) => void;
  connColor: string;
  onConnColor: (color: string) => void;
  zoomReadout: ReactNode;
  onFit: () => void;
  background: ReactNode;
  lightMode: boolean;
  onToggleTheme: () => void;
  onSave: () => void;
}

/** The board's top bar: back and title, tools, string colours, fit and zoom, background, theme and save. */
export function BoardToolbar(props: Props) {
  const save = saveControl(props);
  return (
    <div className="board-toolbar" role="toolbar" aria-label="Board tools">
      {props.onBack && (
        <button type="button" className="board-btn" title="Back to lobby" aria-label="Back to lobby" onClick={props.onBack}>
          <ArrowLeft size={16} />
        </button>
      )}
      <span className="board-title" title={props.title}>
        {props.title}
      </span>
      {props.versionLabel && <span className="board-version">{props.versionLabel}</span>}
      <div className="board-toolbar__group">
        {TOOLS.map(({ tool, label, title, key, icon: Icon }) => (
          <button
            key={tool}
            type="button"
            className={`board-btn${props.tool === tool ? ' board-btn--active' : ''}`}
            title={`${title} (${key})`}
            aria-pressed={props.tool === tool}
            onClick={() => props.onTool(tool)}
          >
            <Icon size={15} />
            <span className="board-btn__label">{label}</span>
          </button>
        ))}
      </div>
      <div className="board-toolbar__group" title="Connection colour" role="group" aria-label="Connection colour">
        {boardStringColors.map(({ name, stroke }) => (
          <button
            key={name}
            type="button"
            title={name}
            aria-pressed={props.connColor === name}
            className={`board-swatch${props.connColor === name ? ' board-swatch--chosen' : ''}`}
            style={{ background: stroke }}
            onClick={() => props.onConnColor(name)}
          />
        ))}
      </div>
      <button type="button" className="board-btn" title="Fit to content (F)" aria-label="Fit to content" onClick={props.onFit}>
        <Maximize size={15} />
      </button>
      {props.zoomReadout}
      {props.background}
      <span className="board-toolbar__spacer" />
      <button
        type="button"
        className="board-btn"
        title={props.lightMode ? 'Dark mode' : 'Light mode'}
        aria-label={props.lightMode ? 'Dark mode' : 'Light mode'}
        onClick={props.onToggleTheme}
      >
        {props.lightMode ? <Moon size={15} /> : <Sun size={15} />}
      </button>
      <button type="button" className={save.look} disabled={save.disabled} title={save.tooltip} onClick={props.onSave}>
        {save.label}
      </button>
    </div>
  );
}
