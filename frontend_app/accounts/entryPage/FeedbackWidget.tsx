import { useEffect, useRef, useState, type FormEvent } from 'react';
import { feedbackApi } from './feedbackApi';

const MAX_MESSAGE_LENGTH = 4000;
const THANKS_VISIBLE_MS = 4500;

/**
 * The floating feedback form of the sign-in pages. This build carries no bot-check site key, so
 * the form sends no verification token and does not mention a check.
 */
export function FeedbackWidget() {
  const [open, setOpen] = useState(false);
  const [message, setMessage] = useState('');
  const [email, setEmail] = useState('');
  const [sending, setSending] = useState(false);
  const [sent, setSent] = useState(false);
  const [error, setError] = useState('');
  const root = useRef<HTMLDivElement>(null);

  useEffect(() => {
    if (!open) return;
    const closeOutside = (event: MouseEvent) => {
      if (root.current && !root.current.contains(event.target as Node)) setOpen(false);
    };
    const closeOnEscape = (event: KeyboardEvent) => {
      if (event.key === 'Escape') setOpen(false);
    };
    document.addEventListener('mousedown', closeOutside);
    document.addEventListener('keydown', closeOnEscape);
    return () => {
      document.removeEventListener('mousedown', closeOutside);
      document.removeEventListener('keydown', closeOnEscape);
    };
  }, [open]);

  useEffect(() => {
    if (!sent) return;
    const timer = window.setTimeout(() => {
      setOpen(false);
      setSent(false);
      setMessage('');
      setEmail('');
    }, THANKS_VISIBLE_MS);
    return () => window.clearTimeout(timer);
  }, [sent]);

  async function onSubmit(event: FormEvent) {
    event.preventDefault();
    const text = message.trim();
    if (!text) return;
    setSending(true);
    setError('');
    try {
      await feedbackApi.submit({
        message: text,
        subject: 'App feedback (pre-login)',
        email: email.trim() || undefined,
        page_url: window.location.href,
      });
      setSent(true);
    } catch {
      setError('Failed to send. Please try again.');
    } finally {
      setSending(false);
    }
  }

  return (
    // On narrow screens the widget follows the page instead of floating over its fields.
    <div ref={root} className="z-40 mt-6 flex flex-col items-end gap-2 md:fixed md:bottom-6 md:right-6 md:mt-0">
      {open && (
        <div role="dialog" aria-label="Feedback" className="w-72 rounded-xl border border-slate-700 bg-surface-1 p-4 text-sm shadow-xl">
          <div className="mb-2 flex items-center justify-between">
            <h2 className="font-semibold text-white">Share your thoughts</h2>
            <button type="button" aria-label="Close feedback" className="text-slate-400 hover:text-white" onClick={() => setOpen(false)}>
              ×
            </button>
          </div>
          {sent ? (
            <p className="text-slate-200">✓ Thank you — genuinely appreciated.</p>
          ) : (
            <form className="space-y-2" onSubmit={(event) => void onSubmit(event)}>
              <p className="text-xs text-slate-400">
                No analytics, no fingerprinting — this form is our only way to hear from you. Anonymous, voluntary, and genuinely
                appreciated.
              </p>
              <textarea
                rows={4}
                required
                maxLength={MAX_MESSAGE_LENGTH}
                placeholder="What's on your mind?"
                className="w-full rounded border border-slate-700 bg-surface px-2 py-1 text-white"
                value={message}
                onChange={(event) => setMessage(event.target.value)}
              />
              <input
                type="email"
                placeholder="Email (optional — for follow-up only)"
                className="w-full rounded border border-slate-700 bg-surface px-2 py-1 text-white"
                value={email}
                onChange={(event) => setEmail(event.target.value)}
              />
              {error && <p className="text-red-400">{error}</p>}
              <button
                type="submit"
                className="w-full rounded bg-accent px-3 py-1 font-semibold text-white disabled:opacity-60"
                disabled={sending || message.trim() === ''}
              >
                {sending ? 'Sending…' : 'Send'}
              </button>
            </form>
          )}
        </div>
      )}
      <button
        type="button"
        aria-label="Leave feedback"
        className="flex items-center gap-2 rounded-full bg-accent px-4 py-2 text-sm font-semibold text-white shadow-lg"
        onClick={() => setOpen((value) => !value)}
      >
        <svg width="16" height="16" viewBox="0 0 24 24" fill="none" stroke="currentColor" strokeWidth="2" aria-hidden="true">
          <path d="M21 15a2 2 0 0 1-2 2H7l-4 4V5a2 2 0 0 1 2-2h14a2 2 0 0 1 2 2z" />
        </svg>
        Feedback
      </button>
    </div>
  );
}
