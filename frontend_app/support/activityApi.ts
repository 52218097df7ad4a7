import { ApiError, apiClient } from '../app/api/client';

/** One activity notification of the account, as the bell's activity tab shows it. */
export interface ActivityItem {
  id: string;
  unread: boolean;
  object_label_safe?: string | null;
  event_type: string;
  category: string;
  created_at: string;
}

// A service without the notification endpoints has no activity yet: that reads as an empty list.
function emptyWhenAbsent<T>(fallback: T) {
  return (failure: unknown): T => {
    if (failure instanceof ApiError && failure.status === 404) return fallback;
    throw failure;
  };
}

export const activityApi = {
  listNotifications: (state = 'all', limit = 25) =>
    apiClient
      .get<ActivityItem[]>(`/notifications?${new URLSearchParams({ state, limit: String(limit) }).toString()}`)
      .catch(emptyWhenAbsent<ActivityItem[]>([])),
  markAllNotificationsRead: async (): Promise<void> => {
    await apiClient.post('/notifications/mark-all-read', {}).catch(emptyWhenAbsent(undefined));
  },
};

export type ActivityClient = typeof activityApi;
