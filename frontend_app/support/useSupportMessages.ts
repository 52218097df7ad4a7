import { useCallback, useRef, useState } from 'react';
import { useAuthStore } from '../app/stores/authStore';
import type { OpenedMessage } from './MessageBubble';
import { messagesApi, type MessagesClient, type SupportThread, type SupportThreadDetail } from './messagesApi';
import { messagePreviewText } from './messageText';
import type { MessageTopic } from './messageTopics';
import { SUPPORT_UNAVAILABLE, trustedSupportKeys } from './supportKey';
import { createThreadKeys, openMessageText, openThreadKey, sealMessageText } from './threadKeys';
import { failureText } from '../accounts/failureText';
import { SOMETHING_WENT_WRONG } from './messageTopics';

export const UNOPENED_SUBJECT = 'Unable to decrypt';

export interface ListedThread extends SupportThread {
  subjectText: string;
  previewText: string;
}

export interface OpenThread {
  detail: SupportThreadDetail;
  subjectText: string;
  messages: OpenedMessage[];
}

export interface Draft {
  subject: string;
  body: string;
  topic: MessageTopic['value'];
}

const EMPTY_DRAFT: Draft = { subject: '', body: '', topic: 'support' };


/** The messages tab's state and actions: the thread list, one open thread, the composer and delete. */
export function useSupportMessages(onCountsChanged: () => void, client: MessagesClient = messagesApi) {
  const sessionKeys = useAuthStore((s) => s.sessionKeys);
  const [threads, setThreads] = useState<ListedThread[] | null>(null);
  const [openThread, setOpenThread] = useState<OpenThread | null>(null);
  const threadKey = useRef<Uint8Array | null>(null);
  const [draft, setDraft] = useState<Draft | null>(null);
  const [reply, setReply] = useState('');
  const [busy, setBusy] = useState(false);
  const [error, setError] = useState<string | null>(null);
  const [deleteTarget, setDeleteTarget] = useState<string | null>(null);

  // Runs one action with the busy flag; a failure shows its message and leaves the state as it was.
  const run = useCallback(async (action: () => Promise<void>) => {
    setBusy(true);
    setError(null);
    try {
      await action();
    } catch (failure) {
      setError(failureText(failure, SOMETHING_WENT_WRONG));
    } finally {
      setBusy(false);
    }
  }, []);

  const loadThreads = useCallback(async () => {
    const keys = useAuthStore.getState().sessionKeys;
    if (!keys) return;
    setError(null);
    try {
      const listed = await client.listThreads('all', 50);
      const opened = await Promise.all(
        listed.map(async (thread): Promise<ListedThread> => {
          try {
            const key = await openThreadKey(keys, thread.envelope);
            const [subjectText, preview] = await Promise.all([
              openMessageText(key, thread.subject, UNOPENED_SUBJECT),
              openMessageText(key, thread.preview, ''),
            ]);
            return { ...thread, subjectText, previewText: messagePreviewText(preview) };
          } catch {
            return { ...thread, subjectText: UNOPENED_SUBJECT, previewText: '' };
          }
        }),
      );
      setThreads(opened);
    } catch (failure) {
      setError(failureText(failure, SOMETHING_WENT_WRONG));
    }
  }, [client]);

  const closeThread = useCallback(() => {
    threadKey.current = null;
    setOpenThread(null);
    setReply('');
  }, []);

  const open = (id: string) =>
    run(async () => {
      const keys = useAuthStore.getState().sessionKeys;
      if (!keys) return;
      const detail = await client.getThread(id);
      const key = await openThreadKey(keys, detail.envelope);
      const [subjectText, messages] = await Promise.all([
        openMessageText(key, detail.subject, UNOPENED_SUBJECT),
        Promise.all(detail.messages.map(async (message) => ({ ...message, bodyText: await openMessageText(key, message.body_md) }))),
      ]);
      threadKey.current = key;
      setOpenThread({ detail, subjectText, messages });
      setReply('');
      setThreads((list) => list?.map((thread) => (thread.id === id ? { ...thread, unread: 0 } : thread)) ?? list);
      onCountsChanged();
    });

  const send = () => {
    if (!draft) return Promise.resolve();
    const subject = draft.subject.trim();
    const body = draft.body.trim();
    if (!subject || !body) {
      setError('Subject and message are both required.');
      return Promise.resolve();
    }
    const keys = useAuthStore.getState().sessionKeys;
    if (!keys) {
      setError('Your keys are not unlocked. Sign in again to send a message.');
      return Promise.resolve();
    }
    return run(async () => {
      const support = await trustedSupportKeys(await client.getAdminPublicKey());
      if (!support) throw new Error(SUPPORT_UNAVAILABLE);
      const { key, userEnvelope, adminEnvelope } = await createThreadKeys({ classical: keys.classicalPubKey, pq: keys.pqPubKey }, support);
      const [sealedSubject, sealedBody] = await Promise.all([sealMessageText(key, subject), sealMessageText(key, body)]);
      await client.createThread(sealedSubject, sealedBody, draft.topic, userEnvelope, adminEnvelope);
      setDraft(null);
      await loadThreads();
      onCountsChanged();
    });
  };

  const sendReply = () => {
    const text = reply.trim();
    if (!text || !openThread) return Promise.resolve();
    const key = threadKey.current;
    if (!key) {
      setError('This conversation is not unlocked.');
      return Promise.resolve();
    }
    const id = openThread.detail.id;
    return run(async () => {
      const answered = await client.reply(id, await sealMessageText(key, text));
      setOpenThread((current) =>
        current && current.detail.id === id
          ? { ...current, messages: [...current.messages, { ...answered, bodyText: text }] }
          : current,
      );
      setThreads((list) => list?.map((thread) => (thread.id === id ? { ...thread, last_message_at: answered.created_at } : thread)) ?? list);
      setReply('');
    });
  };

  const confirmDelete = () => {
    const id = deleteTarget;
    if (!id) return Promise.resolve();
    return run(async () => {
      await client.deleteThread(id);
      if (openThread?.detail.id === id) closeThread();
      setDeleteTarget(null);
      await loadThreads();
      onCountsChanged();
    });
  };

  return {
    hasKeys: sessionKeys !== null,
    threads,
    openThread,
    draft,
    reply,
    busy,
    error,
    deleteTarget,
    loadThreads,
    open,
    closeThread,
    startDraft: () => {
      setError(null);
      setDraft(EMPTY_DRAFT);
    },
    updateDraft: (change: Partial<Draft>) => setDraft((current) => (current ? { ...current, ...change } : current)),
    cancelDraft: () => setDraft(null),
    send,
    setReply,
    sendReply,
    askDelete: setDeleteTarget,
    cancelDelete: () => setDeleteTarget(null),
    confirmDelete,
    setError,
  };
}

export type SupportMessagesState = ReturnType<typeof useSupportMessages>;
