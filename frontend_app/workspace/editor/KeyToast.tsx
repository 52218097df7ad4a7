import { splitToast } from './keyboard/editorKeys';

/** The short key toast in the canvas area. */
export function KeyToast({ text }: { text: string | null }) {
  if (!text) return null;
  const { key, description } = splitToast(text);
  return (
    <div
      role="status"
      className="mm-shortcut-toast pointer-events-none absolute bottom-6 left-1/2 flex -translate-x-1/2 items-center gap-2 rounded-lg border border-slate-700 bg-surface-1/95 px-3 py-1.5 text-sm text-slate-100 shadow-lg"
    >
      <span className="mm-shortcut-toast-key font-semibold">{key}</span>
      {description && <span className="mm-shortcut-toast-desc text-slate-300">{description}</span>}
    </div>
  );
}
