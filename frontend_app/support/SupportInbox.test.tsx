// @vitest-environment jsdom
import { act, cleanup, fireEvent, render, screen, waitFor, within } from '@testing-library/react';
import { afterEach, beforeEach, describe, expect, it, vi } from 'vitest';
import { useAuthStore, type SessionKeys } from '../app/stores/authStore';
import { generateHybridKeyPairs } from '../crypto/hybridKeys';
import type { MessagesClient, SupportThreadDetail } from './messagesApi';
import { SupportBell } from './SupportBell';
import { SupportInbox } from './SupportInbox';
import { createThreadKeys, sealMessageText } from './threadKeys';

// Node's TextEncoder answers arrays of another realm than jsdom's pages, which Web Crypto's byte
// checks refuse; the page's own encoder must make arrays of the page's realm, as in a browser.
vi.hoisted(() => {
  const NodeTextEncoder = globalThis.TextEncoder;
  class PageTextEncoder extends NodeTextEncoder {
    override encode(text?: string) {
      return new Uint8Array(super.encode(text));
    }
  }
  globalThis.TextEncoder = PageTextEncoder as typeof TextEncoder;
});

const pairs = generateHybridKeyPairs();
const KEYS: SessionKeys = {
  masterKey: new Uint8Array(32),
  classicalPrivKey: pairs.classical.privateKey,
  classicalPubKey: pairs.classical.publicKey,
  pqPrivKey: pairs.pq.secretKey,
  pqPubKey: pairs.pq.publicKey,
};
const own = { classical: KEYS.classicalPubKey, pq: KEYS.pqPubKey };
const stranger = (() => {
  const other = generateHybridKeyPairs();
  return { classical: other.classical.publicKey, pq: other.pq.publicKey };
})();

async function thread(id: string, subject: string, bodies: (string | null)[], extra: Partial<SupportThreadDetail> = {}, forKeys = own) {
  const { key, userEnvelope } = await createThreadKeys(forKeys, stranger);
  const messages = await Promise.all(
    bodies.map(async (body, i) => ({
      id: `${id}-${i}`,
      sender: i % 2 ? 'admin' : 'user',
      sender_label: i % 2 ? 'Ada' : '',
      body_md: body === null ? 'AAAAAAAAAAAAAAAAAAAAAAAAAAAAAAAAAAAAAA==' : await sealMessageText(key, body),
      created_at: '2026-01-02T03:04:05Z',
    })),
  );
  const detail: SupportThreadDetail = {
    id,
    envelope: userEnvelope,
    subject: await sealMessageText(key, subject),
    preview: messages[messages.length - 1].body_md,
    topic: 'support',
    kind: 'conversation',
    status: 'open',
    unread: 1,
    last_message_at: '2026-01-02T03:04:05Z',
    messages,
    can_reply: true,
    ...extra,
  };
  return detail;
}

function fakeClient(details: SupportThreadDetail[]): MessagesClient {
  return {
    listThreads: vi.fn(async () => details.map(({ messages: _m, can_reply: _c, ...listed }) => listed)),
    getThread: vi.fn(async (id: string) => details.find((d) => d.id === id)!),
    getAdminPublicKey: vi.fn(async () => ({ configured: false })),
    createThread: vi.fn(async () => undefined),
    reply: vi.fn(async () => ({ id: 'r', sender: 'user', sender_label: '', body_md: '', created_at: '2026-01-03T00:00:00Z' })),
    deleteThread: vi.fn(async () => undefined),
    getSummary: vi.fn(async () => ({ total: 0 })),
  };
}

beforeEach(() => useAuthStore.setState({ sessionKeys: KEYS }));
afterEach(() => {
  cleanup();
  useAuthStore.setState({ sessionKeys: null });
});

describe('SupportBell', () => {
  it.each([
    [0, 'Messages', null],
    [7, 'Messages, 7 unread', '7'],
    [100, 'Messages, 100 unread', '99+'],
  ])('shows a count of %i', async (total, label, badge) => {
    const client = fakeClient([]);
    client.getSummary = vi.fn(async () => ({ total }));
    render(<SupportBell enabled client={client} />);
    const bell = await screen.findByRole('button', { name: label });
    expect(bell.querySelector('[data-testid="bell-badge"]')?.textContent ?? null).toBe(badge);
  });

  it('renders nothing and asks nothing when disabled', () => {
    const client = fakeClient([]);
    const { container } = render(<SupportBell enabled={false} client={client} />);
    expect(container.innerHTML).toBe('');
    expect(client.getSummary).not.toHaveBeenCalled();
  });

  it('opens its panel, closes on Escape with the focus back on the bell, and keeps the last count after a failure', async () => {
    const client = fakeClient([]);
    client.getSummary = vi.fn().mockResolvedValueOnce({ total: 3 }).mockRejectedValue(new Error('offline'));
    render(<SupportBell enabled client={client} />);
    const bell = await screen.findByRole('button', { name: 'Messages, 3 unread' });
    fireEvent.click(bell);
    expect(screen.getByRole('dialog', { name: 'Messages' })).toBeTruthy();
    fireEvent.keyDown(document, { key: 'Escape' });
    expect(screen.queryByRole('dialog', { name: 'Messages' })).toBeNull();
    expect(document.activeElement).toBe(bell);
    await act(async () => window.dispatchEvent(new Event('focus')));
    expect(client.getSummary).toHaveBeenCalledTimes(2);
    expect(screen.getByRole('button', { name: 'Messages, 3 unread' })).toBeTruthy();
  });
});

describe('SupportInbox', () => {
  it('lists threads whose key does not open as "Unable to decrypt" beside readable ones, and shows the error on opening them', async () => {
    const readable = await thread('a', 'Sync stopped', ['# Help\n> please']);
    const foreign = await thread('b', 'Secret', ['hidden'], {}, stranger);
    const client = fakeClient([readable, foreign]);
    render(<SupportInbox onCountsChanged={() => undefined} messagesClient={client} />);
    const rows = await screen.findAllByRole('listitem');
    expect(rows[0].textContent).toContain('Sync stopped');
    expect(rows[0].textContent).toContain('Help please');
    expect(rows[1].textContent).toContain('Unable to decrypt');
    expect(rows[1].textContent).not.toContain('hidden');
    fireEvent.click(within(rows[1]).getByRole('button'));
    expect(await screen.findByRole('alert')).toBeTruthy();
    expect(screen.getByText('Sync stopped')).toBeTruthy();
  });

  it('opens a thread with one unreadable message, marks it read and sends only real replies', async () => {
    const detail = await thread('a', 'Sync stopped', ['first', null, 'third']);
    const client = fakeClient([detail]);
    const onCountsChanged = vi.fn();
    render(<SupportInbox onCountsChanged={onCountsChanged} messagesClient={client} />);
    fireEvent.click(await screen.findByRole('button', { name: /Sync stopped/ }));
    await screen.findByRole('heading', { name: 'Sync stopped' });
    const bubbles = screen.getAllByTestId('message-bubble').map((b) => b.textContent);
    expect(bubbles[0]).toContain('first');
    expect(bubbles[1]).toContain('Unable to decrypt this message');
    expect(bubbles[1]).toContain('Ada');
    expect(bubbles[2]).toContain('third');
    expect(onCountsChanged).toHaveBeenCalled();

    const field = screen.getByPlaceholderText('Write your reply…');
    fireEvent.change(field, { target: { value: '   ' } });
    expect((screen.getByRole('button', { name: 'Reply' }) as HTMLButtonElement).disabled).toBe(true);
    fireEvent.change(field, { target: { value: ' thanks ' } });
    fireEvent.click(screen.getByRole('button', { name: 'Reply' }));
    await waitFor(() => expect(screen.getAllByTestId('message-bubble')).toHaveLength(4));
    expect(client.reply).toHaveBeenCalledTimes(1);
    expect(screen.getAllByTestId('message-bubble')[3].textContent).toContain('thanks');

    fireEvent.click(screen.getByRole('button', { name: '← All messages' }));
    expect((await screen.findAllByRole('listitem'))[0].querySelector('[aria-label="Unread"]')).toBeNull();
  });

  it('shows an announcement as News without a reply field', async () => {
    const news = await thread('n', 'New release', ['Out now'], { kind: 'announcement', can_reply: false });
    render(<SupportInbox onCountsChanged={() => undefined} messagesClient={fakeClient([news])} />);
    expect((await screen.findByRole('listitem')).textContent).toContain('News');
    fireEvent.click(screen.getByRole('button', { name: /New release/ }));
    await screen.findByText('This is an announcement and cannot be replied to.');
    expect(screen.queryByPlaceholderText('Write your reply…')).toBeNull();
  });

  it.each([
    ['a blank subject', '   ', 'body', 'Subject and message are both required.'],
    ['a blank body', 'Hi', '  ', 'Subject and message are both required.'],
    ['a service without support keys', 'Hi', 'body', 'Support messaging is unavailable right now. Please try again later.'],
  ])('refuses to send with %s', async (_name, subject, body, message) => {
    const client = fakeClient([]);
    render(<SupportInbox onCountsChanged={() => undefined} messagesClient={client} />);
    fireEvent.click(await screen.findByRole('button', { name: 'New message' }));
    fireEvent.change(screen.getByPlaceholderText('Subject'), { target: { value: subject } });
    fireEvent.change(screen.getByPlaceholderText('Write your message…'), { target: { value: body } });
    fireEvent.click(screen.getByRole('button', { name: 'Send' }));
    expect((await screen.findByRole('alert')).textContent).toBe(message);
    expect(client.createThread).not.toHaveBeenCalled();
    expect((screen.getByPlaceholderText('Subject') as HTMLInputElement).value).toBe(subject);
  });
});
