import { useEffect, useRef, useState } from 'react';
import { feedbackApi, maxFeedbackFiles, type FeedbackPayload } from '../../../accounts/entryPage/feedbackApi';
import { useAuthStore } from '../../stores/authStore';
import { EMAIL_HINT, failureText, isAcceptableEmail } from '../fieldRules';
import type { SettingsTabProps } from '../settingsTabs';
import { SETTINGS_BUTTON, SETTINGS_HEADING, SETTINGS_INPUT, SETTINGS_QUIET_BUTTON, SETTINGS_SECTION } from '../settingsStyles';
import { addFeedbackFiles } from './feedbackAttachments';

export const SUPPORT_EMAIL = 'support@quorrelstead.app';

/** Getting help: a message form to support (with files for a cloud account) and the support address. */
export function HelpTab({ cloudAccount }: SettingsTabProps) {
  const username = useAuthStore((state) => state.username);
  const [email, setEmail] = useState('');
  const [name, setName] = useState('');
  const [message, setMessage] = useState('');
  const [files, setFiles] = useState<File[]>([]);
  const [fileProblems, setFileProblems] = useState<string[]>([]);
  const [sending, setSending] = useState(false);
  const [sent, setSent] = useState(false);
  const [error, setError] = useState('');
  const chooser = useRef<HTMLInputElement>(null);
  // The error sits above the fields, out of sight when the tab is scrolled down to Send.
  const errorLine = useRef<HTMLParagraphElement>(null);
  useEffect(() => {
    if (error) errorLine.current?.scrollIntoView?.({ block: 'nearest' });
  }, [error]);

  const emailOk = isAcceptableEmail(email);
  const canSend = message.trim() !== '' && emailOk && !sending;

  function chooseFiles(chosen: FileList | null) {
    const added = addFeedbackFiles(files, Array.from(chosen ?? []));
    setFiles(added.files);
    setFileProblems(added.problems);
    if (chooser.current) chooser.current.value = '';
  }

  async function send() {
    if (!canSend) return;
    setSending(true);
    setError('');
    const payload: FeedbackPayload = {
      name: name.trim() || username || undefined,
      email: email.trim() || undefined,
      message: message.trim(),
      page_url: window.location.href,
    };
    try {
      if (cloudAccount) await feedbackApi.submitAuthenticated(payload, files);
      else await feedbackApi.submit(payload);
      setSent(true);
    } catch (failure) {
      setError(failureText(failure, 'Failed to send. Please try again.'));
    } finally {
      setSending(false);
    }
  }

  function sendAnother() {
    setSent(false);
    setMessage('');
    setFiles([]);
    setFileProblems([]);
  }

  return (
    <div className="space-y-4">
      <section className="space-y-2">
        <h3 className={SETTINGS_HEADING}>Getting help</h3>
        <p className="text-slate-300">
          Write to us below and we will answer by email, usually within one working day.
        </p>
        <p className="text-slate-300">
          Your vaults are encrypted on your device, so support cannot read a map or recover a lost vault password — please do not
          include one in a message.
        </p>
      </section>

      <section className={SETTINGS_SECTION} aria-label="Send us a message">
        <h3 className={SETTINGS_HEADING}>Send us a message</h3>
        {sent ? (
          <div className="space-y-2" role="status">
            <p className="text-emerald-300">Thanks — we have got your message and will reply by email. 🎉</p>
            <p className="text-slate-400">We read every message.</p>
            <button type="button" className={SETTINGS_QUIET_BUTTON} onClick={sendAnother}>
              Send another message
            </button>
          </div>
        ) : (
          <>
            <p className="text-slate-400">
              Run into an issue or have an idea to make Quorrelstead better? Tell us with as much detail as you can.
            </p>
            {error && (
              <p ref={errorLine} role="alert" className="text-red-400">
                {error}
              </p>
            )}
            <div className="grid gap-2 sm:grid-cols-2">
              <input className={SETTINGS_INPUT} type="email" aria-label="Email (optional)" placeholder="Email (optional)" value={email} onChange={(event) => setEmail(event.target.value)} />
              <input className={SETTINGS_INPUT} aria-label="Name (optional)" placeholder="Name (optional)" value={name} onChange={(event) => setName(event.target.value)} />
            </div>
            {!emailOk && <p className="text-amber-300">{EMAIL_HINT}</p>}
            <textarea
              className={SETTINGS_INPUT}
              rows={6}
              aria-label="Message"
              placeholder="What's on your mind?"
              value={message}
              onChange={(event) => setMessage(event.target.value)}
            />
            {cloudAccount && (
              <div className="space-y-2">
                <input
                  ref={chooser}
                  type="file"
                  multiple
                  hidden
                  accept="image/*,application/pdf,text/plain"
                  data-testid="feedback-files"
                  onChange={(event) => chooseFiles(event.target.files)}
                />
                <button
                  type="button"
                  className={SETTINGS_QUIET_BUTTON}
                  disabled={files.length >= maxFeedbackFiles}
                  onClick={() => chooser.current?.click()}
                >
                  Attach screenshot or file
                </button>
                <p className="text-xs text-slate-500">Up to {maxFeedbackFiles} files · images, PDF, or text · 5MB each.</p>
                {fileProblems.map((problem) => (
                  <p key={problem} role="alert" className="text-amber-300">
                    {problem}
                  </p>
                ))}
                {files.length > 0 && (
                  <ul className="space-y-1">
                    {files.map((file, index) => (
                      <li key={`${file.name}-${index}`} className="flex items-center justify-between gap-2 rounded-lg border border-slate-700 px-3 py-1.5">
                        <span className="min-w-0 truncate text-slate-200">
                          {file.name} · {Math.round(file.size / 1024)} KB
                        </span>
                        <button
                          type="button"
                          title="Remove"
                          aria-label={`Remove ${file.name}`}
                          className="text-slate-400 hover:text-white"
                          onClick={() => setFiles(files.filter((_, i) => i !== index))}
                        >
                          ✕
                        </button>
                      </li>
                    ))}
                  </ul>
                )}
              </div>
            )}
            <button type="button" className={SETTINGS_BUTTON} disabled={!canSend} onClick={() => void send()}>
              {sending ? 'Sending…' : 'Send message'}
            </button>
          </>
        )}
      </section>

      <section className="space-y-2">
        <h3 className={SETTINGS_HEADING}>Other ways to reach us</h3>
        <p className="text-slate-300">Prefer your own mail program? Write to us directly.</p>
        <a
          className="block w-full rounded-lg border border-slate-700 px-3 py-2 text-center font-semibold text-white hover:bg-surface-2"
          href={`mailto:${SUPPORT_EMAIL}`}
        >
          Email {SUPPORT_EMAIL}
        </a>
      </section>
    </div>
  );
}
