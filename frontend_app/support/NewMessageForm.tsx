import { MarkdownComposer } from './MarkdownComposer';
import { messageTopics, SUBJECT_MAX_LENGTH } from './messageTopics';
import type { Draft } from './useSupportMessages';

interface NewMessageFormProps {
  draft: Draft;
  busy: boolean;
  onChange: (change: Partial<Draft>) => void;
  onCancel: () => void;
  onSend: () => void;
}

export function NewMessageForm({ draft, busy, onChange, onCancel, onSend }: NewMessageFormProps) {
  return (
    <form
      className="flex flex-col gap-3"
      onSubmit={(event) => {
        event.preventDefault();
        onSend();
      }}
    >
      <div role="group" aria-label="What is this about?" className="flex flex-col gap-1">
        <span className="text-xs text-slate-400">What is this about?</span>
        <div className="flex flex-wrap gap-2">
          {messageTopics.map((topic) => {
            const chosen = draft.topic === topic.value;
            return (
              <button
                key={topic.value}
                type="button"
                title={topic.hint}
                aria-pressed={chosen}
                className={`rounded-full border px-3 py-1 text-sm ${chosen ? 'border-transparent bg-accent text-white' : 'border-slate-700 text-slate-300 hover:bg-surface-2'}`}
                onClick={() => onChange({ topic: topic.value })}
              >
                {topic.label}
              </button>
            );
          })}
        </div>
      </div>
      <input
        className="w-full rounded-lg border border-slate-700 bg-surface px-2 py-1.5 text-sm text-slate-200"
        placeholder="Subject"
        aria-label="Subject"
        maxLength={SUBJECT_MAX_LENGTH}
        value={draft.subject}
        onChange={(event) => onChange({ subject: event.target.value })}
      />
      <MarkdownComposer value={draft.body} onChange={(body) => onChange({ body })} placeholder="Write your message…" rows={16} />
      <p className="text-xs text-slate-400">
        Support messages are <strong className="text-slate-200">end-to-end encrypted between you and our support team</strong> — the
        server only ever stores ciphertext. Support staff can read them, so never paste vault contents, your password, or recovery
        keys here.
      </p>
      <div className="flex justify-end gap-2">
        <button type="button" className="rounded-lg border border-slate-700 px-3 py-1.5 text-sm text-slate-300" onClick={onCancel}>
          Cancel
        </button>
        <button type="submit" className="rounded-lg bg-accent px-3 py-1.5 text-sm font-semibold text-white disabled:opacity-50" disabled={busy}>
          {busy ? 'Sending…' : 'Send'}
        </button>
      </div>
    </form>
  );
}
