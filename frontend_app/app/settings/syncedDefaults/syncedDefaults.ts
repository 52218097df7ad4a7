import type { AccountSettings } from '../../api/settingsApi';

/** The members of the account settings record that the synced defaults edit; never the label library. */
export type SyncedDefaults = Omit<AccountSettings, 'user_labels_json'>;

export const syncedDefaultMembers: readonly (keyof SyncedDefaults)[] = [
  'locale',
  'timezone',
  'date_format',
  'default_share_expiry_days',
  'default_map_layout',
  'default_map_theme',
  'default_export_format',
  'default_node_style_preset',
  'default_include_attachments_on_share',
  'accessibility_reduce_motion',
  'sync_appearance_across_devices',
];

export function pickSyncedDefaults(record: AccountSettings): SyncedDefaults {
  const picked = {} as Record<string, unknown>;
  for (const member of syncedDefaultMembers) picked[member] = record[member];
  return picked as SyncedDefaults;
}

/** An empty, zero or non-numeric share expiry becomes 1; other numbers are kept as typed. */
export function shareExpiryDays(input: string): number {
  const days = Number.parseInt(input, 10);
  return Number.isFinite(days) && days !== 0 ? days : 1;
}

export const dateFormatChoices = [
  { value: 'iso', label: 'ISO (2026-04-18)' },
  { value: 'eu', label: 'EU (18/04/2026)' },
  { value: 'us', label: 'US (04/18/2026)' },
] as const;
export const mapLayoutChoices = ['mindmap', 'tree', 'outline', 'kanban'] as const;
export const mapThemeChoices = ['system', 'light', 'dark', 'focus'] as const;
export const exportFormatChoices = ['quillmoss', 'json', 'markdown', 'png'] as const;
