import { useCallback, useEffect, useState } from 'react';
import { activityApi, type ActivityClient, type ActivityItem } from './activityApi';
import { formatMessageTime, humanizeCode } from './messageText';
import { failureText } from '../accounts/failureText';
import { SOMETHING_WENT_WRONG } from './messageTopics';

interface ActivityTabProps {
  onCountsChanged: () => void;
  onError: (message: string | null) => void;
  client?: ActivityClient;
}


export function ActivityTab({ onCountsChanged, onError, client = activityApi }: ActivityTabProps) {
  const [items, setItems] = useState<ActivityItem[] | null>(null);
  const [busy, setBusy] = useState(false);

  const load = useCallback(async () => {
    onError(null);
    try {
      setItems(await client.listNotifications('all', 25));
    } catch (failure) {
      onError(failureText(failure, SOMETHING_WENT_WRONG));
    }
  }, [client, onError]);

  useEffect(() => {
    void load();
  }, [load]);

  const markAllRead = async () => {
    setBusy(true);
    onError(null);
    try {
      await client.markAllNotificationsRead();
      await load();
      onCountsChanged();
    } catch (failure) {
      onError(failureText(failure, SOMETHING_WENT_WRONG));
    } finally {
      setBusy(false);
    }
  };

  return (
    <div className="flex flex-col gap-2">
      <button
        type="button"
        className="self-end rounded-lg border border-slate-700 px-3 py-1 text-sm text-slate-300 disabled:opacity-50"
        disabled={busy || !items || items.length === 0}
        onClick={() => void markAllRead()}
      >
        Mark all read
      </button>
      {items === null ? (
        <p className="text-sm text-slate-400">Loading…</p>
      ) : items.length === 0 ? (
        <p className="py-6 text-center text-sm text-slate-400">Nothing here yet.</p>
      ) : (
        <ul className="flex flex-col gap-1">
          {items.map((item) => (
            <li key={item.id} className="flex items-start gap-2 rounded-lg px-2 py-1.5">
              <span className={`mt-1.5 h-2 w-2 flex-none rounded-full ${item.unread ? 'bg-accent' : ''}`} />
              <span className="flex min-w-0 flex-col">
                <span className="truncate text-sm text-white">{item.object_label_safe || humanizeCode(item.event_type)}</span>
                <span className="text-xs text-slate-400">
                  {humanizeCode(item.category)} · {formatMessageTime(item.created_at)}
                </span>
              </span>
            </li>
          ))}
        </ul>
      )}
    </div>
  );
}
