import { forwardRef, useId, useState, type InputHTMLAttributes } from 'react';

export type PasswordInputProps = Omit<InputHTMLAttributes<HTMLInputElement>, 'type'>;

const DEFAULT_CLASSES =
  'w-full rounded-lg border border-slate-700 bg-surface px-3 py-2 text-white placeholder:text-slate-500 focus:outline-none focus:ring-2 focus:ring-accent';

function EyeIcon({ struck }: { struck: boolean }) {
  return (
    <svg viewBox="0 0 24 24" width="18" height="18" fill="none" stroke="currentColor" strokeWidth="2" strokeLinecap="round" strokeLinejoin="round" aria-hidden="true">
      <path d="M2 12s3.5-7 10-7 10 7 10 7-3.5 7-10 7S2 12 2 12z" />
      <circle cx="12" cy="12" r="3" />
      {struck && <path d="M3 3l18 18" />}
    </svg>
  );
}

/** A password field with a show/hide toggle; `className` replaces the field's default classes. */
export const PasswordInput = forwardRef<HTMLInputElement, PasswordInputProps>(function PasswordInput(
  { className, id, style, ...inputProps },
  ref,
) {
  const generatedId = useId();
  const inputId = id ?? generatedId;
  const [visible, setVisible] = useState(false);
  const label = visible ? 'Hide password' : 'Show password';
  return (
    <div className="relative">
      <input
        {...inputProps}
        ref={ref}
        id={inputId}
        type={visible ? 'text' : 'password'}
        className={className ?? DEFAULT_CLASSES}
        // Room for the toggle, whatever classes the caller gives.
        style={{ ...style, paddingRight: '2.75rem' }}
      />
      <button
        type="button"
        className="absolute inset-y-0 right-0 flex w-11 items-center justify-center text-slate-400 hover:text-white"
        aria-controls={inputId}
        aria-pressed={visible}
        aria-label={label}
        title={label}
        data-testid="toggle-password"
        onClick={() => setVisible((v) => !v)}
      >
        <EyeIcon struck={visible} />
      </button>
    </div>
  );
});
