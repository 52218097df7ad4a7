import { MarkdownComposer } from './MarkdownComposer';
import { MessageBubble } from './MessageBubble';
import type { OpenThread } from './useSupportMessages';

interface ThreadViewProps {
  thread: OpenThread;
  reply: string;
  busy: boolean;
  onReplyChange: (text: string) => void;
  onReply: () => void;
  onBack: () => void;
  onDelete: () => void;
}

const deleteButtonClass = 'rounded-lg px-3 py-1.5 text-sm text-red-400 hover:bg-red-900/30';

export function ThreadView({ thread, reply, busy, onReplyChange, onReply, onBack, onDelete }: ThreadViewProps) {
  const { detail } = thread;
  return (
    <div className="flex flex-col gap-3">
      <button type="button" className="self-start text-sm text-slate-300 hover:text-white" onClick={onBack}>
        ← All messages
      </button>
      <h3 className="break-words text-base font-semibold text-white">{thread.subjectText}</h3>
      <div className="flex flex-col gap-2">
        {thread.messages.map((message) => (
          <MessageBubble key={message.id} message={message} />
        ))}
      </div>
      {detail.can_reply ? (
        <>
          <MarkdownComposer value={reply} onChange={onReplyChange} placeholder="Write your reply…" rows={8} />
          <div className="flex justify-end gap-2">
            <button type="button" className={deleteButtonClass} onClick={onDelete}>
              Delete
            </button>
            <button
              type="button"
              className="rounded-lg bg-accent px-3 py-1.5 text-sm font-semibold text-white disabled:opacity-50"
              disabled={busy || reply.trim() === ''}
              onClick={onReply}
            >
              {busy ? 'Sending…' : 'Reply'}
            </button>
          </div>
        </>
      ) : (
        <div className="flex items-center justify-between gap-2">
          <p className="text-sm text-slate-400">
            {detail.kind === 'announcement' ? 'This is an announcement and cannot be replied to.' : 'This conversation is closed.'}
          </p>
          <button type="button" className={deleteButtonClass} onClick={onDelete}>
            Delete
          </button>
        </div>
      )}
    </div>
  );
}
