import type { NotificationPreferencesRecord } from '../../notifications/notificationsApi';

/** The switches the tab offers, in order. */
export const notificationSwitches: readonly { member: keyof NotificationPreferencesRecord; label: string; hint: string }[] = [
  { member: 'inbox_enabled', label: 'Inbox', hint: 'Master switch for everything below' },
  { member: 'email_enabled', label: 'Email alerts', hint: 'Currently only support replies' },
  { member: 'share_created', label: 'Share created', hint: 'A vault share link was created' },
  { member: 'share_revoked', label: 'Share revoked', hint: 'A share link was withdrawn' },
  { member: 'security_alerts', label: 'Security alerts', hint: 'Password changes, account lock' },
];

export const notificationFilters = [
  { value: 'all', label: 'All' },
  { value: 'unread', label: 'Unread' },
  { value: 'saved', label: 'Saved' },
  { value: 'done', label: 'Done' },
] as const;
