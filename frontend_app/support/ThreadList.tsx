import { formatMessageTime } from './messageText';
import type { ListedThread } from './useSupportMessages';

interface ThreadListProps {
  threads: ListedThread[];
  onNewMessage: () => void;
  onOpen: (id: string) => void;
  busy: boolean;
}

export function ThreadList({ threads, onNewMessage, onOpen, busy }: ThreadListProps) {
  return (
    <div className="flex flex-col gap-2">
      <button type="button" className="self-start rounded-lg bg-accent px-3 py-1.5 text-sm font-semibold text-white" onClick={onNewMessage}>
        New message
      </button>
      {threads.length === 0 ? (
        <p className="py-6 text-center text-sm text-slate-400">No messages yet. Use “New message” to reach support.</p>
      ) : (
        <ul className="flex flex-col divide-y divide-[color:var(--border)]" aria-label="Conversations">
          {threads.map((thread) => (
            <li key={thread.id}>
              <button
                type="button"
                className="flex w-full min-w-0 items-start gap-2 rounded-lg px-2 py-2 text-left hover:bg-surface-2 disabled:opacity-60"
                disabled={busy}
                onClick={() => onOpen(thread.id)}
              >
                <span
                  className={`mt-1.5 h-2 w-2 flex-none rounded-full ${thread.unread > 0 ? 'bg-accent' : ''}`}
                  aria-label={thread.unread > 0 ? 'Unread' : undefined}
                />
                <span className="flex min-w-0 flex-1 flex-col gap-0.5">
                  <span className="flex min-w-0 items-center gap-2">
                    <span className={`min-w-0 flex-1 truncate text-sm text-white ${thread.unread > 0 ? 'font-semibold' : 'font-normal'}`}>
                      {thread.subjectText}
                    </span>
                    <span className="flex-none rounded-full border border-slate-700 px-2 text-[11px] text-slate-300">
                      {thread.kind === 'announcement' ? 'News' : thread.topic}
                    </span>
                  </span>
                  {thread.previewText && <span className="truncate text-xs text-slate-400">{thread.previewText}</span>}
                  <span className="text-[11px] text-slate-500">
                    {formatMessageTime(thread.last_message_at)}
                    {thread.status === 'closed' ? ' · Closed' : ''}
                  </span>
                </span>
              </button>
            </li>
          ))}
        </ul>
      )}
    </div>
  );
}
