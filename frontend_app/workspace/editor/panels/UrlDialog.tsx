import { Link } from 'lucide-react';
import { useState, type KeyboardEvent } from 'react';
import { urlDisplayText, type NodeUrl } from '../../document';
import { EDITOR_FIELD } from '../controls/editorField';
import { OverlayDialog } from '../controls/OverlayDialog';

export interface UrlDialogProps {
  open: boolean;
  /** The selected node's web links. */
  urls: readonly NodeUrl[];
  onAdd: (entry: NodeUrl) => void;
  onRemove: (index: number) => void;
  onClose: () => void;
}

const FIELD = `${EDITOR_FIELD} w-full`;
const BUTTON = 'rounded px-3 py-1 text-sm';

/** Adds a web link to the selected node or removes one; the typed text stays until a link is added. */
export function UrlDialog({ open, urls, onAdd, onClose, onRemove }: UrlDialogProps) {
  const [url, setUrl] = useState('');
  const [label, setLabel] = useState('');
  if (!open) return null;

  const canAdd = url.trim() !== '';
  const add = () => {
    if (!canAdd) return;
    onAdd({ url: url.trim(), label: label.trim() });
    setUrl('');
    setLabel('');
    onClose();
  };
  const onFieldKey = (event: KeyboardEvent<HTMLInputElement>, addsOnEnter: boolean) => {
    if (event.key === 'Escape') onClose();
    else if (event.key === 'Enter' && addsOnEnter) add();
  };

  return (
    <OverlayDialog title="Add URL" glyph={<Link size={16} aria-hidden="true" />} className="mm-url-dialog top-1/3 w-96" onClose={onClose}>
      <label className="flex flex-col gap-1">
        URL
        {/* Focused at once: the keys typed right after U belong to the address, not to the map. */}
        <input autoFocus className={FIELD} placeholder="https://…" value={url} onChange={(e) => setUrl(e.target.value)} onKeyDown={(e) => onFieldKey(e, false)} />
      </label>
      <label className="flex flex-col gap-1">
        Label (optional)
        <input className={FIELD} placeholder="Display text" value={label} onChange={(e) => setLabel(e.target.value)} onKeyDown={(e) => onFieldKey(e, true)} />
      </label>
      {urls.length > 0 && (
        <section aria-label="Current URLs" className="flex flex-col gap-1">
          <span className="text-xs text-slate-400">Current URLs</span>
          <ul className="flex flex-col gap-1">
            {urls.map((entry, index) => (
              <li key={`${index}:${entry.url}`} className="mm-url-item flex items-center gap-2 rounded bg-surface-2 px-2 py-1">
                <span className="min-w-0 flex-1 truncate" title={entry.url}>
                  {urlDisplayText(entry)}
                </span>
                <button type="button" className="rounded px-1 hover:bg-surface-1" aria-label={`Remove ${urlDisplayText(entry)}`} onClick={() => onRemove(index)}>
                  ✕
                </button>
              </li>
            ))}
          </ul>
        </section>
      )}
      <footer className="flex items-center justify-end gap-2">
        <button type="button" className={`${BUTTON} bg-surface-2`} onClick={onClose}>
          Cancel
        </button>
        <button type="button" className={`${BUTTON} bg-accent text-white disabled:opacity-40`} disabled={!canAdd} onClick={add}>
          Add URL
        </button>
      </footer>
    </OverlayDialog>
  );
}
