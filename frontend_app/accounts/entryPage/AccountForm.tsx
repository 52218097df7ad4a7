import { useEffect, useLayoutEffect, useRef, type ReactNode } from 'react';
import { Link } from '../../app/routing/router';
import { PasswordInput } from '../../app/components/PasswordInput';
import { replayEarlyClicks } from '../../app/prerender/prerenderedSignIn';
import { FIELD_CLASSES, FIELD_LABEL_CLASSES, SUBMIT_CLASSES } from '../formStyles';
import { Spinner } from '../Spinner';
import { EntryPageFrame } from './EntryPageFrame';
import { FeedbackWidget } from './FeedbackWidget';
import { LegalDocumentDialog, type LegalDocument } from './LegalDocumentDialog';
import { LogoHero } from './LogoHero';

/**
 * The card of the sign-in and registration pages: logo, the page's own content, then the link to
 * the other page; the legal document chosen on the page opens over it.
 */
export function AccountCard({
  children,
  switchPrompt,
  switchLabel,
  switchTo,
  legal,
  onCloseLegal,
}: {
  children: ReactNode;
  switchPrompt: string;
  switchLabel: string;
  switchTo: string;
  legal: LegalDocument | null;
  onCloseLegal: () => void;
}) {
  useEffect(() => replayEarlyClicks(), []);
  return (
    <EntryPageFrame>
      <div className="rounded-2xl border border-slate-700 bg-surface-1 p-8 shadow-xl">
        <LogoHero className="mb-6" />
        {children}
      </div>
      <p className="mt-4 text-center text-sm text-slate-400">
        {switchPrompt}{' '}
        <Link className="text-accent hover:text-accent-hover" to={switchTo}>
          {switchLabel}
        </Link>
      </p>
      <LegalDocumentDialog document={legal} onClose={onCloseLegal} />
      <FeedbackWidget />
    </EntryPageFrame>
  );
}

/** A labelled text field of the account forms; `secret` makes it a password field with its show toggle. */
export function AccountField({
  label,
  labelClassName = FIELD_LABEL_CLASSES,
  secret = false,
  value,
  onChange,
  placeholder,
  autoComplete,
  name,
  autoFocus,
  onFocus,
}: {
  label: string;
  labelClassName?: string;
  secret?: boolean;
  value: string;
  onChange: (value: string) => void;
  placeholder: string;
  autoComplete: string;
  name?: string;
  autoFocus?: boolean;
  onFocus?: () => void;
}) {
  const field = useRef<HTMLInputElement>(null);
  // Keys typed into the page the build wrote, before it came alive, are in the field but not in the state.
  useLayoutEffect(() => {
    const typed = field.current?.value;
    if (typed !== undefined && typed !== value) onChange(typed);
  }, []);
  const input = { name, autoComplete, autoFocus, placeholder, value, onFocus, onChange: (event: { target: { value: string } }) => onChange(event.target.value) };
  return (
    <label className={labelClassName}>
      <span>{label}</span>
      {secret ? <PasswordInput ref={field} {...input} /> : <input ref={field} className={FIELD_CLASSES} {...input} />}
    </label>
  );
}

/** The form's failure, announced as an alert; nothing while there is none. */
export function FormAlert({ text, className }: { text: string | null; className: string }) {
  return text ? (
    <p role="alert" className={className}>
      {text}
    </p>
  ) : null;
}

/** The submit button of the sign-in and registration forms: a spinner and the busy label while keys are worked on. */
export function SubmitButton({ label, busyLabel, busy, disabled }: { label: string; busyLabel: string; busy: boolean; disabled: boolean }) {
  return (
    <button type="submit" className={SUBMIT_CLASSES} disabled={busy || disabled}>
      {busy && <Spinner />}
      {busy ? busyLabel : label}
    </button>
  );
}

/** The check box of the registration terms, drawn in the page's colours in either theme. */
export function TermsCheckbox({ checked, onChange }: { checked: boolean; onChange: (checked: boolean) => void }) {
  return (
    <span className="relative mt-0.5 flex h-4 w-4 shrink-0">
      <input
        type="checkbox"
        className="peer h-4 w-4 cursor-pointer appearance-none rounded border border-slate-500 bg-surface checked:border-accent checked:bg-accent focus:outline-none focus-visible:ring-2 focus-visible:ring-accent"
        checked={checked}
        onChange={(event) => onChange(event.target.checked)}
      />
      <svg
        viewBox="0 0 16 16"
        aria-hidden="true"
        className="pointer-events-none absolute inset-0 hidden h-4 w-4 peer-checked:block"
        fill="none"
        // White on the accent in both themes (the light theme turns white text dark).
        stroke="#ffffff"
        strokeWidth="2.5"
        strokeLinecap="round"
        strokeLinejoin="round"
      >
        <path d="M4 8.5l2.5 2.5L12 5.5" />
      </svg>
    </span>
  );
}
