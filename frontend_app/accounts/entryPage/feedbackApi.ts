import { apiClient } from '../../app/api/client';

export interface FeedbackPayload {
  message: string;
  subject?: string;
  name?: string;
  email?: string;
  page_url?: string;
  turnstile_token?: string;
}

/** Feedback sent before sign-in; absent values are left out of the body. */
export const feedbackApi = {
  async submit(payload: FeedbackPayload): Promise<void> {
    const body = Object.fromEntries(Object.entries(payload).filter(([, value]) => value !== undefined && value !== ''));
    await apiClient.post('/public/marketing/feedback', body);
  },
};
