import { useEffect, useRef, useState } from 'react';
import { ConfirmDialog } from '../app/components/ConfirmDialog';
import type { ActivityClient } from './activityApi';
import { ActivityTab } from './ActivityTab';
import type { MessagesClient } from './messagesApi';
import { NewMessageForm } from './NewMessageForm';
import { ThreadList } from './ThreadList';
import { ThreadView } from './ThreadView';
import { useSupportMessages } from './useSupportMessages';

type InboxTab = 'messages' | 'activity';

export interface SupportInboxProps {
  onCountsChanged: () => void;
  messagesClient?: MessagesClient;
  activityClient?: ActivityClient;
}

const TABS: { id: InboxTab; label: string }[] = [
  { id: 'messages', label: 'Messages' },
  { id: 'activity', label: 'Activity' },
];

/** Support conversations and the account's activity, in two tabs. */
export function SupportInbox({ onCountsChanged, messagesClient, activityClient }: SupportInboxProps) {
  const [tab, setTab] = useState<InboxTab>('messages');
  const inbox = useSupportMessages(onCountsChanged, messagesClient);
  const { hasKeys, loadThreads, closeThread, cancelDraft, setError } = inbox;

  useEffect(() => {
    if (tab === 'messages' && hasKeys) void loadThreads();
  }, [tab, hasKeys, loadThreads]);

  // The error sits above the content, which may be scrolled down to its Send or Reply button.
  const body = useRef<HTMLDivElement>(null);
  useEffect(() => {
    if (inbox.error && body.current) body.current.scrollTop = 0;
  }, [inbox.error]);

  const switchTab = (next: InboxTab) => {
    closeThread();
    cancelDraft();
    setError(null);
    setTab(next);
  };

  return (
    <div className="flex max-h-[82vh] flex-col overflow-hidden">
      <div role="tablist" aria-label="Inbox" className="flex gap-1 border-b border-slate-800 px-3 pt-2">
        {TABS.map(({ id, label }) => (
          <button
            key={id}
            type="button"
            role="tab"
            aria-selected={tab === id}
            className={`-mb-px border-b-2 px-3 py-1.5 text-sm ${tab === id ? 'border-accent font-semibold text-white' : 'border-transparent text-slate-400 hover:text-white'}`}
            onClick={() => switchTab(id)}
          >
            {label}
          </button>
        ))}
      </div>
      <div ref={body} className="flex min-h-0 flex-col gap-3 overflow-y-auto p-3">
        {inbox.error && (
          <p role="alert" className="rounded-lg border border-red-800 bg-red-900/30 px-3 py-2 text-sm text-red-400">
            {inbox.error}
          </p>
        )}
        {tab === 'activity' ? (
          <ActivityTab onCountsChanged={onCountsChanged} onError={setError} client={activityClient} />
        ) : inbox.openThread ? (
          <ThreadView
            thread={inbox.openThread}
            reply={inbox.reply}
            busy={inbox.busy}
            onReplyChange={inbox.setReply}
            onReply={() => void inbox.sendReply()}
            onBack={closeThread}
            onDelete={() => inbox.askDelete(inbox.openThread?.detail.id ?? null)}
          />
        ) : inbox.draft ? (
          <NewMessageForm draft={inbox.draft} busy={inbox.busy} onChange={inbox.updateDraft} onCancel={cancelDraft} onSend={() => void inbox.send()} />
        ) : inbox.threads ? (
          <ThreadList threads={inbox.threads} busy={inbox.busy} onNewMessage={inbox.startDraft} onOpen={(id) => void inbox.open(id)} />
        ) : (
          !inbox.error && <p className="text-sm text-slate-400">Loading…</p>
        )}
      </div>
      <ConfirmDialog
        open={inbox.deleteTarget !== null}
        title="Delete this conversation?"
        message="It will be removed from your mailbox. Our support team keeps their own copy of the conversation."
        confirmLabel="Delete"
        danger
        busy={inbox.busy}
        onConfirm={() => void inbox.confirmDelete()}
        onClose={inbox.cancelDelete}
      />
    </div>
  );
}
