// @vitest-environment jsdom
import 'fake-indexeddb/auto';
import { act, cleanup, fireEvent, render, screen, waitFor } from '@testing-library/react';
import { afterEach, describe, expect, it, vi } from 'vitest';
import { getDeviceRecord, rememberDevice } from '../../accounts/device/deviceKeys';
import { recordFetch, type RecordedRequest, type StubAnswer } from '../../storage/testing/recordFetch';
import { useAuthStore } from '../stores/authStore';
import { useModeStore } from '../stores/modeStore';
import { useThemeStore } from '../stores/themeStore';
import { DangerZone } from './account/DangerZone';
import { ProfileSection } from './account/ProfileSection';
import { SecuritySection } from './account/SecuritySection';
import { TrustedDevicesList } from './account/TrustedDevicesList';
import { autoLogoutFromInput } from './account/autoLogoutMinutes';
import { addFeedbackFiles } from './help/feedbackAttachments';
import { HelpTab } from './help/HelpTab';
import { changelogEntries } from './whatsNew/changelog';
import { longReleaseDate } from './whatsNew/WhatsNewTab';

const tokenFor = (sub: string) => `h.${btoa(JSON.stringify({ sub })).replace(/=+$/, '')}.s`;
const MB = 1024 * 1024;
const fileOf = (name: string, size: number) => new File([new Uint8Array(size)], name, { type: 'image/png' });
const path = (request: RecordedRequest) => `${request.method} ${request.url.replace(/\?.*$/, '')}`;

afterEach(() => {
  cleanup();
  vi.unstubAllGlobals();
  useAuthStore.getState().logout();
  useModeStore.getState().clearMode();
  useThemeStore.getState().setAutoLogoutMinutes(null);
});

describe('automatic sign-out limit', () => {
  it.each([
    ['', null],
    ['0', 1],
    ['5000', 1440],
    ['2.7', 2],
    ['30', 30],
    ['-4', 1],
    ['abc', undefined],
  ])('"%s" stores %s', (typed, stored) => {
    expect(autoLogoutFromInput(typed)).toBe(stored);
  });

  it('the field stores the clamped value and Never clears it', () => {
    render(<SecuritySection />);
    fireEvent.change(screen.getByPlaceholderText('Never'), { target: { value: '5000' } });
    expect(useThemeStore.getState().autoLogoutMinutes).toBe(1440);
    fireEvent.click(screen.getByTitle('Disable automatic logout'));
    expect(useThemeStore.getState().autoLogoutMinutes).toBeNull();
  });
});

describe('ProfileSection', () => {
  it('saves only a changed profile with an acceptable e-mail, then says so', async () => {
    const requests = recordFetch((request) =>
      request.method === 'PUT'
        ? { json: { username: 'ada', ...(request.body as object) } }
        : { json: { username: 'ada', first_name: 'Ada', last_name: '', email: '' } },
    );
    render(<ProfileSection />);
    await screen.findByText('ada');
    const save = screen.getByRole('button', { name: 'Save' }) as HTMLButtonElement;
    expect(save.disabled).toBe(true);
    fireEvent.change(screen.getByLabelText('First name'), { target: { value: '  Ada ' } });
    expect(save.disabled).toBe(true);
    fireEvent.change(screen.getByLabelText('Email'), { target: { value: 'ada.example.org' } });
    expect(screen.getByText('Enter a valid email address or leave it empty.')).toBeTruthy();
    fireEvent.change(screen.getByLabelText('Email'), { target: { value: ' ada@example.org ' } });
    fireEvent.click(save);
    await screen.findByText('Profile saved.');
    expect(requests.at(-1)!.body).toEqual({ first_name: 'Ada', last_name: '', email: 'ada@example.org' });
  });
});

describe('DangerZone', () => {
  it.each([
    { typed: '  ada  ', enabled: true },
    { typed: 'ADA', enabled: false },
    { typed: 'ad', enabled: false },
  ])('"$typed" enables deletion: $enabled', ({ typed, enabled }) => {
    useAuthStore.getState().setTokens('t', 'r', 'ada');
    render(<DangerZone closeDialog={() => {}} />);
    fireEvent.change(screen.getByPlaceholderText('ada'), { target: { value: typed } });
    expect((screen.getByRole('button', { name: 'Delete cloud account' }) as HTMLButtonElement).disabled).toBe(!enabled);
  });

  it('deletes, closes the dialog and signs out; a failure shows its words and re-enables', async () => {
    useAuthStore.getState().setTokens('t', 'r', 'ada');
    let answer: StubAnswer = { status: 500, json: { error: '' } };
    recordFetch(() => answer);
    const closeDialog = vi.fn();
    render(<DangerZone closeDialog={closeDialog} />);
    fireEvent.change(screen.getByPlaceholderText('ada'), { target: { value: 'ada' } });
    fireEvent.click(screen.getByRole('button', { name: 'Delete cloud account' }));
    await screen.findByText('Failed to delete cloud data');
    expect(useAuthStore.getState().accessToken).toBe('t');
    answer = { status: 204 };
    fireEvent.click(screen.getByRole('button', { name: 'Delete cloud account' }));
    await waitFor(() => expect(closeDialog).toHaveBeenCalled());
    expect(useAuthStore.getState().accessToken).toBeNull();
  });
});

describe('TrustedDevicesList', () => {
  const methods = [
    { id: 'other', kind: 'device', label: 'Firefox on Windows', created_at: '2026-12-01T10:00:00.000Z', last_used_at: null },
  ];

  async function listWithThisBrowser(userId: string) {
    const mine = await rememberDevice(userId, new Uint8Array(32));
    return [...methods, { id: mine.methodId, kind: 'device', label: '', created_at: '2026-12-02T10:00:00.000Z', last_used_at: '2026-12-03T10:00:00.000Z' }];
  }

  it('marks this browser, shows "never" for an unused entry, and forgetting it drops the local key', async () => {
    useAuthStore.getState().setTokens(tokenFor('user-1'), 'r', 'ada');
    let listed = await listWithThisBrowser('user-1');
    const mineId = listed[1]!.id;
    const requests = recordFetch((request) => {
      if (request.method === 'DELETE') {
        listed = listed.filter((method) => !request.url.endsWith(encodeURIComponent(method.id)));
        return { status: 204 };
      }
      return { json: listed };
    });
    render(<TrustedDevicesList />);
    await screen.findByText('this browser');
    expect(screen.getByText('Browser')).toBeTruthy();
    expect(screen.getByText(/last used never/)).toBeTruthy();

    const forgetButtons = screen.getAllByRole('button', { name: 'Forget' });
    fireEvent.click(forgetButtons[1]!);
    await screen.findByText('Firefox on Windows');
    await waitFor(() => expect(screen.queryByText('this browser')).toBeNull());
    expect(requests.map(path)).toContain(`DELETE /api/auth/unlock-methods/${encodeURIComponent(mineId)}`);
    expect(await getDeviceRecord('user-1')).toBeNull();
  });

  it('forgetting another browser keeps this browser\'s key', async () => {
    useAuthStore.getState().setTokens(tokenFor('user-2'), 'r', 'ada');
    let listed = await listWithThisBrowser('user-2');
    recordFetch((request) => {
      if (request.method === 'DELETE') {
        listed = listed.filter((method) => method.id !== 'other');
        return { status: 204 };
      }
      return { json: listed };
    });
    render(<TrustedDevicesList />);
    fireEvent.click((await screen.findAllByRole('button', { name: 'Forget' }))[0]!);
    await waitFor(() => expect(screen.queryByText('Firefox on Windows')).toBeNull());
    expect(await getDeviceRecord('user-2')).not.toBeNull();
    expect(screen.getByText('this browser')).toBeTruthy();
  });

  it.each([
    { what: 'a failed load', answer: { status: 500, json: { error: '' } }, shown: 'Could not load the trusted devices.' },
    { what: 'an empty list', answer: { json: [] }, shown: 'No remembered devices.' },
  ])('shows $what, and with no token no row is this browser', async ({ answer, shown }) => {
    recordFetch(() => answer);
    render(<TrustedDevicesList />);
    await screen.findByText((text) => text.startsWith(shown));
    expect(screen.queryByText('this browser')).toBeNull();
  });

  it('a failed removal keeps the list and shows why', async () => {
    useAuthStore.getState().setTokens(tokenFor('user-3'), 'r', 'ada');
    recordFetch((request) => (request.method === 'DELETE' ? { status: 500, json: {} } : { json: methods }));
    render(<TrustedDevicesList />);
    fireEvent.click(await screen.findByRole('button', { name: 'Forget' }));
    await screen.findByText('Could not forget that device.');
    expect(screen.getByText('Firefox on Windows')).toBeTruthy();
  });
});

describe('HelpTab attachments', () => {
  it.each([
    { what: 'five files of 1 MB at once', held: 0, chosen: [1, 1, 1, 1, 1], kept: 3, problems: ['You can attach up to 3 files.'] },
    { what: 'a file over 5 MiB between two others', held: 0, chosen: [1, 6, 1], kept: 2, problems: ['"f1" exceeds the 5MB limit.'] },
    { what: 'a fourth file', held: 3, chosen: [1], kept: 3, problems: ['You can attach up to 3 files.'] },
    { what: 'exactly 5 MiB', held: 0, chosen: [5], kept: 1, problems: [] },
  ])('$what', ({ held, chosen, kept, problems }) => {
    const heldFiles = Array.from({ length: held }, (_, i) => fileOf(`h${i}`, 10));
    const result = addFeedbackFiles(heldFiles, chosen.map((size, i) => fileOf(`f${i}`, size * MB)));
    expect(result.files).toHaveLength(kept);
    expect(result.problems).toEqual(problems);
  });

  it('a cloud account sends the form with its files; success can start again keeping name and e-mail', async () => {
    useAuthStore.getState().setTokens('t', 'r', 'ada');
    const requests = recordFetch(() => ({ status: 201, json: {} }));
    render(<HelpTab cloudAccount closeDialog={() => {}} />);
    fireEvent.change(screen.getByLabelText('Email (optional)'), { target: { value: 'ada@example.org' } });
    fireEvent.change(screen.getByLabelText('Message'), { target: { value: '  It broke  ' } });
    const chooser = screen.getByTestId('feedback-files') as HTMLInputElement;
    act(() => {
      fireEvent.change(chooser, { target: { files: [fileOf('shot.png', 2048)] } });
    });
    expect(screen.getByText('shot.png · 2 KB')).toBeTruthy();
    fireEvent.click(screen.getByRole('button', { name: 'Send message' }));
    await screen.findByText('We read every message.');
    const form = requests[0]!.body as FormData;
    expect(requests.map(path)).toEqual(['POST /api/auth/feedback']);
    expect([form.get('name'), form.get('email'), form.get('message')]).toEqual(['ada', 'ada@example.org', 'It broke']);
    expect((form.getAll('files')[0] as File).name).toBe('shot.png');
    fireEvent.click(screen.getByRole('button', { name: 'Send another message' }));
    expect((screen.getByLabelText('Message') as HTMLTextAreaElement).value).toBe('');
    expect((screen.getByLabelText('Email (optional)') as HTMLInputElement).value).toBe('ada@example.org');
  });

  it('without a cloud account there is no chooser and the message goes out as JSON', async () => {
    const requests = recordFetch(() => ({ status: 400, json: { error: 'The message must not be empty' } }));
    render(<HelpTab cloudAccount={false} closeDialog={() => {}} />);
    expect(screen.queryByText('Attach screenshot or file')).toBeNull();
    const send = screen.getByRole('button', { name: 'Send message' }) as HTMLButtonElement;
    fireEvent.change(screen.getByLabelText('Message'), { target: { value: '   ' } });
    expect(send.disabled).toBe(true);
    fireEvent.change(screen.getByLabelText('Message'), { target: { value: 'Hi' } });
    fireEvent.click(send);
    await screen.findByText('The message must not be empty');
    expect(requests.map(path)).toEqual(['POST /api/public/marketing/feedback']);
    expect(requests[0]!.body).not.toHaveProperty('name');
  });
});

describe("What's New", () => {
  it('lists the entries newest first with the right number of items', () => {
    expect(changelogEntries.map((entry) => `${entry.version}:${entry.items.length}`).slice(0, 3)).toEqual(['0.6.9:5', '0.6.6:2', '0.6.5:1']);
    expect(changelogEntries.reduce((sum, entry) => sum + entry.items.length, 0)).toBe(85);
  });

  it.each(['UTC', 'America/Los_Angeles', 'Pacific/Kiritimati'])('shows 2026-10-07 as 7 October 2026 in %s', (zone) => {
    const original = process.env.TZ;
    process.env.TZ = zone;
    try {
      expect(longReleaseDate('2026-10-07', 'en-GB')).toBe('7 October 2026');
      expect(longReleaseDate('2026-10-07', 'en-US')).toBe('October 7, 2026');
    } finally {
      process.env.TZ = original;
    }
  });
});
