import { useCallback, useEffect, useState } from 'react';
import {
  notificationsApi,
  type AppNotification,
  type NotificationFilter,
  type NotificationPreferencesRecord,
} from '../../notifications/notificationsApi';
import { SwitchControl } from '../controls/SwitchControl';
import { SETTINGS_BUTTON, SETTINGS_HEADING, SETTINGS_QUIET_BUTTON, SETTINGS_SECTION } from '../settingsStyles';
import { notificationFilters, notificationSwitches } from './notificationSwitches';
import { NotificationRow, type NotificationAction } from './NotificationRow';

const LIST_LIMIT = 8;

function messageOf(error: unknown): string {
  return error instanceof Error ? error.message : String(error);
}

function ErrorLine({ text }: { text: string | null }) {
  if (!text) return null;
  return (
    <p role="alert" className="text-red-400">
      {text}
    </p>
  );
}

const actions: Record<NotificationAction, (id: string, value: boolean) => Promise<unknown>> = {
  read: notificationsApi.markNotificationRead,
  saved: notificationsApi.markNotificationSaved,
  done: notificationsApi.markNotificationDone,
};

/** The Notifications tab: the switches kept by the service, and the inbox with its filter. */
export function NotificationPreferences() {
  const [filter, setFilter] = useState<NotificationFilter>('unread');
  const [saved, setSaved] = useState<NotificationPreferencesRecord | null>(null);
  const [working, setWorking] = useState<NotificationPreferencesRecord | null>(null);
  const [list, setList] = useState<AppNotification[]>([]);
  const [loading, setLoading] = useState(true);
  const [saving, setSaving] = useState(false);
  const [markingAll, setMarkingAll] = useState(false);
  const [preferencesError, setPreferencesError] = useState<string | null>(null);
  const [listError, setListError] = useState<string | null>(null);

  useEffect(() => {
    let live = true;
    setLoading(true);
    Promise.all([notificationsApi.getNotificationSettings(), notificationsApi.listNotifications(filter, LIST_LIMIT)])
      .then(([preferences, notifications]) => {
        if (!live) return;
        setSaved(preferences);
        setWorking(preferences);
        setList(notifications);
        setPreferencesError(null);
        setListError(null);
      })
      .catch((failure: unknown) => {
        if (!live) return;
        setPreferencesError(messageOf(failure));
        setListError(messageOf(failure));
      })
      .finally(() => live && setLoading(false));
    return () => {
      live = false;
    };
  }, [filter]);

  const reloadList = useCallback(async () => {
    try {
      setList(await notificationsApi.listNotifications(filter, LIST_LIMIT));
    } catch (failure) {
      setListError(messageOf(failure));
    }
  }, [filter]);

  const save = async () => {
    if (!working) return;
    setSaving(true);
    setPreferencesError(null);
    try {
      const stored = await notificationsApi.updateNotificationSettings(working);
      setSaved(stored);
      setWorking(stored);
    } catch (failure) {
      setPreferencesError(messageOf(failure));
    } finally {
      setSaving(false);
    }
  };

  const act = async (notification: AppNotification, action: NotificationAction, value: boolean) => {
    setListError(null);
    try {
      await actions[action](notification.id, value);
    } catch (failure) {
      setListError(messageOf(failure));
    }
    await reloadList();
  };

  const markAllRead = async () => {
    setMarkingAll(true);
    setListError(null);
    try {
      await notificationsApi.markAllNotificationsRead();
    } catch (failure) {
      setListError(messageOf(failure));
    }
    await reloadList();
    setMarkingAll(false);
  };

  const dirty = working !== null && JSON.stringify(working) !== JSON.stringify(saved);
  return (
    <div className="space-y-4">
      <section aria-label="Notification preferences" className={SETTINGS_SECTION}>
        <div className="flex items-center justify-between gap-3">
          <h3 className={SETTINGS_HEADING}>Preferences</h3>
          <button type="button" className={SETTINGS_BUTTON} disabled={!dirty || loading || saving} onClick={() => void save()}>
            {saving ? 'Saving…' : 'Save'}
          </button>
        </div>
        <ErrorLine text={preferencesError} />
        {working &&
          notificationSwitches.map(({ member, label, hint }) => (
            <div key={member} className="flex items-center justify-between gap-3">
              <div>
                <div className="text-white">{label}</div>
                <div className="text-xs text-slate-400">{hint}</div>
              </div>
              <SwitchControl
                label={label}
                checked={working[member] === true}
                onChange={(on) => setWorking({ ...working, [member]: on })}
              />
            </div>
          ))}
        <p className="text-xs text-slate-400">Turning off “Inbox enabled” stops every event below from being recorded.</p>
      </section>

      <section aria-label="Inbox" className={SETTINGS_SECTION}>
        <div className="flex flex-wrap items-center gap-2">
          <h3 className={`${SETTINGS_HEADING} mr-auto`}>Inbox</h3>
          <select
            aria-label="Filter"
            className="rounded-lg border border-slate-700 bg-surface px-3 py-1.5 text-white focus:outline-none focus:ring-2 focus:ring-accent"
            value={filter}
            onChange={(event) => setFilter(event.target.value as NotificationFilter)}
          >
            {notificationFilters.map((choice) => (
              <option key={choice.value} value={choice.value}>
                {choice.label}
              </option>
            ))}
          </select>
          <button
            type="button"
            className={SETTINGS_QUIET_BUTTON}
            disabled={markingAll || list.length === 0}
            onClick={() => void markAllRead()}
          >
            {markingAll ? 'Updating…' : 'Mark all read'}
          </button>
        </div>
        <ErrorLine text={listError} />
        {list.length === 0 && !loading ? (
          <p className="text-slate-400">No pager items for this filter yet.</p>
        ) : (
          <ul className="space-y-2">
            {list.map((notification) => (
              <NotificationRow key={notification.id} notification={notification} onAction={act} />
            ))}
          </ul>
        )}
      </section>
    </div>
  );
}
