import { useState } from 'react';
import type { AppNotification } from '../../notifications/notificationsApi';
import { SETTINGS_QUIET_BUTTON } from '../settingsStyles';
import { titleCase } from '../titleCase';

export type NotificationAction = 'read' | 'saved' | 'done';

export interface NotificationRowProps {
  notification: AppNotification;
  /** Runs one action; the row's buttons stay disabled until it settles. */
  onAction: (notification: AppNotification, action: NotificationAction, value: boolean) => Promise<void>;
}

const BADGE = 'rounded-full border border-slate-600 px-2 py-0.5 text-xs';

/** One inbox entry: title, state badges, when and what, and its three actions. */
export function NotificationRow({ notification: n, onAction }: NotificationRowProps) {
  const [busy, setBusy] = useState(false);
  const run = async (action: NotificationAction, value: boolean) => {
    setBusy(true);
    try {
      await onAction(n, action, value);
    } finally {
      setBusy(false);
    }
  };
  const title = n.object_label_safe || titleCase(n.event_type);
  return (
    <li className="space-y-2 rounded-lg border border-slate-700 p-3" aria-label={title}>
      <div className="flex flex-wrap items-center gap-2">
        <span className="font-semibold text-white">{title}</span>
        <span className={`${BADGE} ${n.unread ? 'border-accent text-white' : 'text-slate-400'}`}>{n.unread ? 'Unread' : 'Read'}</span>
        {n.saved && <span className={`${BADGE} text-slate-300`}>Saved</span>}
        {n.done && <span className={`${BADGE} text-slate-300`}>Done</span>}
        <span className={`${BADGE} ml-auto text-slate-300`}>{n.priority}</span>
      </div>
      <p className="text-xs text-slate-400">
        {[titleCase(n.event_type), titleCase(n.category), new Date(n.created_at).toLocaleString()].join(' · ')}
      </p>
      <div className="flex flex-wrap gap-2">
        <button type="button" className={SETTINGS_QUIET_BUTTON} disabled={busy} onClick={() => void run('read', n.unread)}>
          {n.unread ? 'Mark read' : 'Mark unread'}
        </button>
        <button type="button" className={SETTINGS_QUIET_BUTTON} disabled={busy} onClick={() => void run('saved', !n.saved)}>
          {n.saved ? 'Unsave' : 'Save'}
        </button>
        <button type="button" className={SETTINGS_QUIET_BUTTON} disabled={busy} onClick={() => void run('done', !n.done)}>
          {n.done ? 'Reopen' : 'Done'}
        </button>
      </div>
    </li>
  );
}
