// @vitest-environment jsdom
import { cleanup, fireEvent, render, screen, within } from '@testing-library/react';
import { afterEach, beforeEach, describe, expect, it, vi } from 'vitest';
import type { AppNotification, NotificationPreferencesRecord } from '../../notifications/notificationsApi';

const api = vi.hoisted(() => ({
  getNotificationSettings: vi.fn(),
  updateNotificationSettings: vi.fn(),
  listNotifications: vi.fn(),
  markNotificationRead: vi.fn(),
  markNotificationSaved: vi.fn(),
  markNotificationDone: vi.fn(),
  markAllNotificationsRead: vi.fn(),
  getNotificationSummary: vi.fn(),
}));
vi.mock('../../notifications/notificationsApi', () => ({ notificationsApi: api }));

import { NotificationPreferences } from './NotificationPreferences';

const preferences = {
  inbox_enabled: true,
  email_enabled: false,
  push_enabled: false,
  desktop_enabled: false,
  digest_enabled: false,
  quiet_hours_start: null,
  quiet_hours_end: null,
  allow_preview_local_only: true,
  share_created: true,
  share_revoked: true,
  attachment_upload_failures: true,
  security_alerts: true,
  admin_messages: true,
  collaboration_mentions: true,
} satisfies NotificationPreferencesRecord;

const entry = (over: Partial<AppNotification>): AppNotification => ({
  id: 'n1',
  event_type: 'share_created',
  category: 'sharing',
  priority: 'high',
  created_at: '2026-04-18T10:00:00Z',
  unread: true,
  saved: false,
  done: false,
  object_label_safe: '',
  ...over,
});

beforeEach(() => {
  api.getNotificationSettings.mockResolvedValue(preferences);
  api.listNotifications.mockResolvedValue([entry({})]);
  api.markNotificationSaved.mockResolvedValue({});
});
afterEach(() => {
  cleanup();
  vi.clearAllMocks();
});

const saveButton = () =>
  within(screen.getByRole('region', { name: 'Notification preferences' })).getByRole('button', { name: 'Save' }) as HTMLButtonElement;

describe('NotificationPreferences', () => {
  it('enables Save only while the working copy differs; a filter change reloads both', async () => {
    render(<NotificationPreferences />);
    const email = (await screen.findByRole('switch', { name: 'Email alerts' })) as HTMLInputElement;
    expect(saveButton().disabled).toBe(true);
    fireEvent.click(email);
    expect(saveButton().disabled).toBe(false);
    fireEvent.click(email);
    expect(saveButton().disabled).toBe(true);

    fireEvent.click(email);
    fireEvent.change(screen.getByLabelText('Filter'), { target: { value: 'saved' } });
    await vi.waitFor(() => expect(api.listNotifications).toHaveBeenLastCalledWith('saved', 8));
    await vi.waitFor(() => expect((screen.getByRole('switch', { name: 'Email alerts' }) as HTMLInputElement).checked).toBe(false));
    expect(api.getNotificationSettings).toHaveBeenCalledTimes(2);
  });

  it('titles an unlabelled entry by its event type, acts on it and lists again', async () => {
    render(<NotificationPreferences />);
    const row = await screen.findByRole('listitem', { name: 'Share Created' });
    expect(row.textContent).toContain('Unread');
    expect(row.textContent).toContain('Share Created · Sharing · ');
    api.listNotifications.mockResolvedValue([entry({ saved: true })]);
    fireEvent.click(within(row).getByRole('button', { name: 'Save' }));
    await vi.waitFor(() => expect(within(screen.getByRole('listitem')).getByRole('button', { name: 'Unsave' })).toBeTruthy());
    expect(api.markNotificationSaved).toHaveBeenCalledWith('n1', true);
    expect(api.listNotifications).toHaveBeenLastCalledWith('unread', 8);
  });

  it('shows a load failure above both sections and an empty inbox note', async () => {
    api.getNotificationSettings.mockRejectedValue(new Error('Service unavailable'));
    render(<NotificationPreferences />);
    await vi.waitFor(() => expect(screen.getAllByRole('alert').map((a) => a.textContent)).toEqual(['Service unavailable', 'Service unavailable']));
    expect(screen.getByText('No pager items for this filter yet.')).toBeTruthy();
    expect((screen.getByRole('button', { name: 'Mark all read' }) as HTMLButtonElement).disabled).toBe(true);
  });
});
