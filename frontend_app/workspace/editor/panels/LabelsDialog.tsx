import { useEffect, useRef, useState, type KeyboardEvent } from 'react';
import { useUiPrefsStore } from '../../../app/stores';
import { FALLBACK_LABEL_COLOUR, normaliseLabelName } from '../../../app/labels/labelList';
import type { LabelLibrary } from '../../../app/labels/useLabelLibrary';
import { EDITOR_FIELD } from '../controls/editorField';
import { toggleSelector } from '../controls/useClickOutside';
import { firstShownLine } from '../core/layout';
import { FloatingPanelHeader } from './FloatingPanelHeader';

export interface LabelsDialogProps {
  open: boolean;
  /** The selected node's text; its first line names the dialog. */
  nodeText: string;
  /** The selected node's labels. */
  tags: readonly string[];
  onSetTags: (names: string[]) => void;
  library: LabelLibrary;
  onClose: () => void;
}


const PIN_TITLE = {
  on: 'Always on: the dialog stays open until you close it',
  off: 'Always on: off — a click outside closes the dialog',
};

const DEFAULT_PLACE = { right: 12, top: 60 };

export function dialogTitle(nodeText: string, cut = Infinity): string {
  const firstLine = firstShownLine(nodeText).slice(0, cut);
  return `Labels — ${firstLine === '' ? 'Node' : firstLine}`;
}

export interface LabelsEditorProps {
  tags: readonly string[];
  onSetTags: (names: string[]) => void;
  library: LabelLibrary;
  /** Escape in the new-label field. */
  onEscape: () => void;
}

/**
 * The node's label chips, the new-label field with its colour, and the label library. The field
 * takes the focus as it appears, so a name typed right after T lands in it instead of on the map.
 */
export function LabelsEditor({ tags, onSetTags, library, onEscape }: LabelsEditorProps) {
  const [text, setText] = useState('');
  const [colour, setColour] = useState(FALLBACK_LABEL_COLOUR);
  const name = normaliseLabelName(text);
  const inLibrary = (label: string) => library.labels.some((entry) => entry.name === label);
  const putOnNode = (label: string) => {
    if (!tags.includes(label)) onSetTags([...tags, label]);
  };
  const add = (alwaysToLibrary: boolean) => {
    if (name === '') return;
    if (alwaysToLibrary || !inLibrary(name)) library.addLabel(name, colour);
    putOnNode(name);
    setText('');
  };
  const onFieldKey = (event: KeyboardEvent<HTMLInputElement>) => {
    if (event.key === 'Escape') onEscape();
    else if (event.key === 'Enter') add(false);
  };
  const colourOf = (label: string) => library.labels.find((entry) => entry.name === label)?.color;

  return (
    <div className="flex flex-col gap-3 px-3 py-2">
      {tags.length === 0 ? (
        <p className="text-slate-400">No labels yet</p>
      ) : (
        <ul aria-label="Node labels" className="flex flex-wrap gap-1">
          {tags.map((tag) => (
            <li
              key={tag}
              className="mm-tag-chip flex items-center gap-1 rounded-full px-2 py-0.5 text-xs text-white"
              style={{ background: colourOf(tag) ?? FALLBACK_LABEL_COLOUR }}
            >
              {tag}
              <button type="button" aria-label={`Remove ${tag}`} onClick={() => onSetTags(tags.filter((t) => t !== tag))}>
                ×
              </button>
            </li>
          ))}
        </ul>
      )}
      <div className="flex items-center gap-2">
        <input
          className={`${EDITOR_FIELD} min-w-0 flex-1`}
          placeholder="Add label…"
          autoFocus
          value={text}
          onChange={(e) => setText(e.target.value)}
          onKeyDown={onFieldKey}
        />
        <input type="color" title="Label color" aria-label="Label color" value={colour} onChange={(e) => setColour(e.target.value)} />
      </div>
      <div className="flex gap-2">
        <button type="button" className="rounded bg-accent px-3 py-1 text-white disabled:opacity-40" disabled={name === ''} onClick={() => add(false)}>
          Add
        </button>
        <button
          type="button"
          className="rounded bg-surface-2 px-3 py-1 disabled:opacity-40"
          title="Add to node and save to library"
          disabled={name === ''}
          onClick={() => add(true)}
        >
          Save to lib
        </button>
      </div>
      {library.labels.length > 0 && (
        <section aria-label="Your library" className="flex flex-col gap-1">
          <span className="text-xs text-slate-400">Your library</span>
          <ul className="flex flex-col gap-1">
            {library.labels.map((label) => {
              const applied = tags.includes(label.name);
              return (
                <li key={label.name} className="mm-tag-library-item flex items-center gap-2">
                  <button
                    type="button"
                    className="min-w-0 flex-1 truncate rounded px-2 py-0.5 text-left text-xs text-white"
                    style={{ background: label.color, opacity: applied ? 0.45 : 1 }}
                    title={applied ? 'Already applied' : 'Apply to node'}
                    onClick={() => putOnNode(label.name)}
                  >
                    {label.name}
                  </button>
                  <input
                    type="color"
                    title="Change color"
                    aria-label={`Change color of ${label.name}`}
                    value={label.color}
                    onChange={(e) => library.updateLabelColor(label.name, e.target.value)}
                  />
                  <button
                    type="button"
                    className="rounded px-1 hover:bg-surface-2"
                    title="Remove from library"
                    aria-label={`Remove ${label.name} from library`}
                    onClick={() => library.removeLabel(label.name)}
                  >
                    ×
                  </button>
                </li>
              );
            })}
          </ul>
        </section>
      )}
    </div>
  );
}

export interface LabelsDialogSheetProps {
  /** On a phone: a bottom sheet over an overlay that closes it, without the "Always on" switch. */
  asSheet?: boolean;
}

/** Puts labels on the selected node and keeps the account's label library with its colours. */
export function LabelsDialog({ open, nodeText, tags, onSetTags, library, onClose, asSheet = false }: LabelsDialogProps & LabelsDialogSheetProps) {
  const pinned = useUiPrefsStore((s) => s.labelsPinned);
  const setPinned = useUiPrefsStore((s) => s.setLabelsPinned);
  const position = useUiPrefsStore((s) => s.labelsPos);
  const setPosition = useUiPrefsStore((s) => s.setLabelsPos);
  const dialog = useRef<HTMLDivElement>(null);
  const close = useRef(onClose);
  close.current = onClose;

  useEffect(() => {
    if (!open || pinned || asSheet) return;
    const onPress = (event: globalThis.MouseEvent) => {
      if (!(event.target instanceof Element)) return;
      if (dialog.current?.contains(event.target) || event.target.closest(toggleSelector('labels'))) return;
      close.current();
    };
    document.addEventListener('mousedown', onPress);
    return () => document.removeEventListener('mousedown', onPress);
  }, [open, pinned, asSheet]);

  if (!open) return null;
  const editor = <LabelsEditor tags={tags} onSetTags={onSetTags} library={library} onEscape={onClose} />;

  if (asSheet)
    return (
      <>
        <div className="mm-sheet-overlay" onClick={onClose} />
        <div ref={dialog} role="dialog" aria-label="Labels" className="mm-tag-dialog mm-sheet mm-tag-sheet" onKeyDown={(event) => event.stopPropagation()}>
          <header className="mm-sheet-header">
            <span className="mm-sheet-title">{dialogTitle(nodeText)}</span>
            <button type="button" className="mm-sheet-close" aria-label="Close labels" onClick={onClose}>
              ×
            </button>
          </header>
          {editor}
        </div>
      </>
    );

  return (
    <div
      ref={dialog}
      role="dialog"
      aria-label="Labels"
      className="mm-tag-dialog absolute z-20 flex w-80 flex-col rounded-xl border border-slate-700 bg-surface-1 text-sm text-slate-200 shadow-xl"
      style={position ? { left: position.x, top: position.y } : DEFAULT_PLACE}
    >
      <FloatingPanelHeader
        className="mm-tag-dialog-header"
        pinned={pinned}
        onPinnedChange={setPinned}
        pinTitles={PIN_TITLE}
        closeLabel="Close labels"
        onMove={(x, y) => setPosition({ x, y })}
        onClose={onClose}
      >
        <span className="min-w-0 flex-1 truncate font-medium text-white">{dialogTitle(nodeText)}</span>
      </FloatingPanelHeader>
      {editor}
    </div>
  );
}
