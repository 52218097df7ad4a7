import { apiClient } from './client';

/** The account settings record that the service keeps: synced defaults and the label library. */
export interface AccountSettings {
  locale: string;
  timezone: string;
  date_format: string;
  default_share_expiry_days: number;
  default_map_layout: string;
  default_map_theme: string;
  default_export_format: string;
  default_node_style_preset: string;
  default_include_attachments_on_share: boolean;
  accessibility_reduce_motion: boolean;
  sync_appearance_across_devices: boolean;
  /** The label library as JSON text, or null when the account never stored one. */
  user_labels_json: string | null;
}

export const settingsApi = {
  getSettings: () => apiClient.get<AccountSettings>('/auth/settings'),
  /** Sends only the changed members; answers the whole stored record. */
  updateSettings: (changes: Partial<AccountSettings>) => apiClient.patch<AccountSettings>('/auth/settings', changes),
};

export type SettingsClient = typeof settingsApi;
