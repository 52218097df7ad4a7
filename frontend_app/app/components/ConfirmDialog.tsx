import { useId } from 'react';

export interface ConfirmDialogProps {
  open: boolean;
  title: string;
  message: string;
  confirmLabel?: string;
  cancelLabel?: string;
  /** The action runs: both buttons are disabled and the confirming one reads "Working...". */
  busy?: boolean;
  danger?: boolean;
  onConfirm: () => void;
  /** Called by the cancelling button and by a click on the backdrop (also while busy). */
  onClose: () => void;
}

/** Asks before an action that cannot be undone. */
export function ConfirmDialog({
  open,
  title,
  message,
  confirmLabel = 'Confirm',
  cancelLabel = 'Cancel',
  busy = false,
  danger = false,
  onConfirm,
  onClose,
}: ConfirmDialogProps) {
  const titleId = useId();
  const messageId = useId();
  if (!open) return null;

  const busyLook = busy ? ' cursor-not-allowed opacity-50' : '';
  const confirmColours = danger ? 'from-[#dc2626] to-[#b91c1c]' : 'from-accent to-accent-hover';
  return (
    <div
      className="confirm-dialog fixed inset-0 z-[70] flex items-center justify-center bg-slate-950/75 p-4 backdrop-blur-sm"
      onClick={onClose}
    >
      <div
        role="dialog"
        aria-modal="true"
        aria-labelledby={titleId}
        aria-describedby={messageId}
        className="confirm-dialog__panel w-full max-w-lg overflow-hidden rounded-3xl border border-slate-800 bg-slate-950 shadow-2xl"
        onClick={(event) => event.stopPropagation()}
      >
        <div className="confirm-dialog__hero border-b border-slate-800 px-6 pb-5 pt-6">
          <span className="confirm-dialog__pill inline-block rounded-full border border-red-500/30 bg-red-500/10 px-3 py-1 text-[11px] font-semibold uppercase tracking-[0.2em] text-red-300">
            Permanent action
          </span>
          <h2 id={titleId} className="confirm-dialog__title mt-4 text-2xl font-semibold text-white">
            {title}
          </h2>
          <p id={messageId} className="confirm-dialog__message mt-2 text-sm text-slate-400">
            {message}
          </p>
        </div>
        <div className="confirm-dialog__actions flex justify-end gap-3 border-t border-slate-800 px-6 py-4">
          <button
            type="button"
            className={`confirm-dialog__cancel rounded-xl border border-slate-700 px-4 py-2 text-sm text-slate-300 hover:text-white${busyLook}`}
            disabled={busy}
            onClick={onClose}
          >
            {cancelLabel}
          </button>
          <button
            type="button"
            className={`confirm-dialog__confirm rounded-xl bg-gradient-to-r ${confirmColours} px-4 py-2 text-sm font-semibold text-white${busyLook}`}
            disabled={busy}
            onClick={onConfirm}
          >
            {busy ? 'Working...' : confirmLabel}
          </button>
        </div>
      </div>
    </div>
  );
}
