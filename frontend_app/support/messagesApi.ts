import { apiClient } from '../app/api/client';

/** The thread key wrapped for one reader; every value standard Base64. */
export interface ThreadKeyEnvelope {
  wrapped_dek: string;
  eph_classical: string;
  eph_pq: string;
}

export interface SupportPublicKey {
  configured: boolean;
  classical_public_key?: string;
  pq_public_key?: string;
}

export interface SupportThread {
  id: string;
  envelope: ThreadKeyEnvelope;
  /** Sealed texts (Base64). */
  subject: string;
  preview: string;
  topic: string;
  kind: string;
  status: string;
  unread: number;
  last_message_at: string;
}

export interface SupportMessage {
  id: string;
  sender: string;
  sender_label: string;
  /** Sealed Markdown (Base64). */
  body_md: string;
  created_at: string;
}

export interface SupportThreadDetail extends SupportThread {
  messages: SupportMessage[];
  can_reply: boolean;
}

export interface NotificationSummary {
  total: number;
}

const threadPath = (id: string) => `/messages/${encodeURIComponent(id)}`;

export const messagesApi = {
  listThreads: (state = 'all', limit = 50) =>
    apiClient.get<SupportThread[]>(`/messages?${new URLSearchParams({ state, limit: String(limit) }).toString()}`),
  getThread: (id: string) => apiClient.get<SupportThreadDetail>(threadPath(id)),
  getAdminPublicKey: () => apiClient.get<SupportPublicKey>('/public/admin-key'),
  createThread: async (
    subject: string,
    body: string,
    topic: string,
    userEnvelope: ThreadKeyEnvelope,
    adminEnvelope: ThreadKeyEnvelope,
  ): Promise<void> => {
    await apiClient.post('/messages', {
      subject,
      body_md: body,
      topic,
      user_envelope: userEnvelope,
      admin_envelope: adminEnvelope,
    });
  },
  reply: (id: string, body: string) => apiClient.post<SupportMessage>(`${threadPath(id)}/replies`, { body_md: body }),
  deleteThread: async (id: string): Promise<void> => {
    await apiClient.delete(threadPath(id));
  },
  getSummary: () => apiClient.get<NotificationSummary>('/notifications/summary'),
};

export type MessagesClient = typeof messagesApi;
