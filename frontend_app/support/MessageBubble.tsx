import type { SupportMessage } from './messagesApi';
import { MessageMarkdown } from './MessageMarkdown';
import { formatMessageTime } from './messageText';

export interface OpenedMessage extends SupportMessage {
  bodyText: string;
}

const SUPPORT_BACKGROUND = 'rgba(99, 102, 241, 0.10)';

export function MessageBubble({ message }: { message: OpenedMessage }) {
  const fromSupport = message.sender === 'admin';
  return (
    <article
      className={`rounded-xl border border-slate-700 px-3 py-2 ${fromSupport ? '' : 'bg-surface-2'}`}
      style={fromSupport ? { background: SUPPORT_BACKGROUND } : undefined}
      data-testid="message-bubble"
    >
      <header className="mb-1 flex flex-wrap items-baseline gap-x-2 text-xs">
        <span className="font-semibold text-white">{fromSupport ? message.sender_label || 'Support' : 'You'}</span>
        <time className="text-slate-400">{formatMessageTime(message.created_at)}</time>
      </header>
      <MessageMarkdown text={message.bodyText} className="text-slate-200" />
    </article>
  );
}
