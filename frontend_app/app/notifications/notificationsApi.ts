import { apiClient } from '../api/client';

/** One entry of the notification inbox. */
export interface AppNotification {
  id: string;
  event_type: string;
  category: string;
  priority: string;
  created_at: string;
  unread: boolean;
  saved: boolean;
  done: boolean;
  /** A display title; may be empty. */
  object_label_safe: string;
}

/** The account's notification switches; members the page does not show are passed back unchanged. */
export interface NotificationPreferencesRecord {
  inbox_enabled: boolean;
  email_enabled: boolean;
  push_enabled: boolean;
  desktop_enabled: boolean;
  digest_enabled: boolean;
  quiet_hours_start: string | null;
  quiet_hours_end: string | null;
  allow_preview_local_only: boolean;
  share_created: boolean;
  share_revoked: boolean;
  attachment_upload_failures: boolean;
  security_alerts: boolean;
  admin_messages: boolean;
  collaboration_mentions: boolean;
  [member: string]: unknown;
}

export type NotificationFilter = 'all' | 'unread' | 'saved' | 'done';

const notificationPath = (id: string, flag: 'read' | 'saved' | 'done') => `/notifications/${encodeURIComponent(id)}/${flag}`;

/** The notification inbox and its preferences, for the settings tab and the bell. */
export const notificationsApi = {
  getNotificationSettings: () => apiClient.get<NotificationPreferencesRecord>('/notifications/settings'),
  updateNotificationSettings: (record: NotificationPreferencesRecord) =>
    apiClient.patch<NotificationPreferencesRecord>('/notifications/settings', {
      ...record,
      quiet_hours_start: record.quiet_hours_start ?? null,
      quiet_hours_end: record.quiet_hours_end ?? null,
    }),
  listNotifications: (state: NotificationFilter = 'all', limit = 8) =>
    apiClient.get<AppNotification[]>(`/notifications?state=${encodeURIComponent(state)}&limit=${limit}`),
  markNotificationRead: (id: string, value: boolean) => apiClient.patch(notificationPath(id, 'read'), { value }),
  markNotificationSaved: (id: string, value: boolean) => apiClient.patch(notificationPath(id, 'saved'), { value }),
  markNotificationDone: (id: string, value: boolean) => apiClient.patch(notificationPath(id, 'done'), { value }),
  markAllNotificationsRead: () => apiClient.post('/notifications/mark-all-read', {}),
  /** The bell's count of unread notifications. */
  getNotificationSummary: () => apiClient.get<{ total: number }>('/notifications/summary'),
};
