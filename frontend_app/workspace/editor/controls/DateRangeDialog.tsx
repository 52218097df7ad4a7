import { useEffect, useRef, useState, type KeyboardEvent } from 'react';
import { isDesktop } from '../../../app/platform';
import { CalendarGlyph } from './controlGlyphs';
import { EDITOR_FIELD } from './editorField';
import { OverlayDialog } from './OverlayDialog';
import { readTypedDateTime, writtenDateTime } from './typedDateTime';

export interface DateRangeDialogProps {
  open: boolean;
  start: string | null;
  end: string | null;
  onSave: (start: string | null, end: string | null) => void;
  onClose: () => void;
}

const FIELD = `${EDITOR_FIELD} w-full`;
const BUTTON = 'rounded px-3 py-1 text-sm';
const TYPED_FORM = 'YYYY-MM-DD HH:MM';
const TYPED_FORM_HINT = `Type dates as ${TYPED_FORM}, for example 2027-01-15 09:30.`;

/** Start and end of a node's plan as local date-times; an end before the start is kept as given. */
export function DateRangeDialog({ open, start, end, onSave, onClose }: DateRangeDialogProps) {
  // The desktop window's engine draws date-time fields that take no keys and open no picker.
  const [typed] = useState(isDesktop);
  const [startText, setStartText] = useState('');
  const [endText, setEndText] = useState('');
  const [problem, setProblem] = useState('');
  const startField = useRef<HTMLInputElement>(null);

  useEffect(() => {
    if (!open) return;
    setStartText(typed ? writtenDateTime(start) : (start ?? ''));
    setEndText(typed ? writtenDateTime(end) : (end ?? ''));
    setProblem('');
    // At once, so keys typed straight after D land in the start field and not on the map.
    startField.current?.focus();
    // The fields take the stored dates when the dialog opens, not on every later change.
  }, [open]);

  if (!open) return null;
  const onFieldKey = (event: KeyboardEvent<HTMLInputElement>) => {
    if (event.key === 'Escape') onClose();
  };
  const report = (from: string | null, to: string | null) => {
    onSave(from, to);
    onClose();
  };
  const save = () => {
    if (!typed) {
      report(startText || null, endText || null);
      return;
    }
    const [from, to] = [readTypedDateTime(startText), readTypedDateTime(endText)];
    if (from === undefined || to === undefined) setProblem(TYPED_FORM_HINT);
    else report(from, to);
  };
  const fieldKind = typed ? { type: 'text', placeholder: TYPED_FORM } : { type: 'datetime-local' };

  return (
    <OverlayDialog title="Date Planning" glyph={<CalendarGlyph />} className="mm-date-dialog top-1/3 w-80" onClose={onClose}>
      <label className="flex flex-col gap-1">
        Start date
        <input ref={startField} {...fieldKind} className={FIELD} value={startText} onChange={(e) => setStartText(e.target.value)} onKeyDown={onFieldKey} />
      </label>
      <label className="flex flex-col gap-1">
        End date
        <input {...fieldKind} className={FIELD} value={endText} onChange={(e) => setEndText(e.target.value)} onKeyDown={onFieldKey} />
      </label>
      {problem && (
        <p role="alert" className="text-sm text-red-400">
          {problem}
        </p>
      )}
      <footer className="flex items-center gap-2">
        <button type="button" className={`${BUTTON} text-slate-300 hover:bg-surface-2`} onClick={() => report(null, null)}>
          Clear dates
        </button>
        <span className="flex-1" />
        <button type="button" className={`${BUTTON} bg-surface-2`} onClick={onClose}>
          Cancel
        </button>
        <button type="button" className={`${BUTTON} bg-accent text-white`} onClick={save}>
          Save
        </button>
      </footer>
    </OverlayDialog>
  );
}
