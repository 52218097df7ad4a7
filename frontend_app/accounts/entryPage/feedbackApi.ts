import { apiClient } from '../../app/api/client';

export interface FeedbackPayload {
  message: string;
  subject?: string;
  name?: string;
  email?: string;
  page_url?: string;
  turnstile_token?: string;
}

/** Files per message of the signed-in help form. */
export const maxFeedbackFiles = 3;
/** Bytes per file of the signed-in help form. */
export const maxFeedbackFileBytes = 5 * 1024 * 1024;

const present = (value: string | undefined): value is string => value !== undefined && value !== '';

/** Feedback to the maker: as JSON before sign-in, as a form with files once signed in. */
export const feedbackApi = {
  async submit(payload: FeedbackPayload): Promise<void> {
    const body = Object.fromEntries(Object.entries(payload).filter(([, value]) => value !== undefined && value !== ''));
    await apiClient.post('/public/marketing/feedback', body);
  },

  async submitAuthenticated(payload: FeedbackPayload, files: readonly File[] = []): Promise<void> {
    const form = new FormData();
    for (const key of ['name', 'email', 'subject'] as const) {
      const value = payload[key];
      if (present(value)) form.append(key, value);
    }
    form.append('message', payload.message);
    if (present(payload.page_url)) form.append('page_url', payload.page_url);
    for (const file of files) form.append('files', file, file.name);
    await apiClient.postForm('/auth/feedback', form);
  },
};
