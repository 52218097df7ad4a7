// @vitest-environment jsdom
import { cleanup, render, screen, waitFor } from '@testing-library/react';
import { afterEach, beforeEach, describe, expect, it, vi } from 'vitest';
import { PublishedMapPage } from './PublishedMapPage';

class SizedObserver {
  constructor(private readonly callback: () => void) {}
  observe() {
    this.callback();
  }
  disconnect() {}
}

const payload = (root: object, extra: object = {}) => ({
  format: 'quorrelstead-publication-v1',
  title: 'Garden <b>plan</b>',
  tree: { version: 'tree', root },
  attachments: [],
  ...extra,
});

function serve(publication: object | number, body: unknown = payload({ id: 'root', text: 'Root' })) {
  vi.stubGlobal(
    'fetch',
    vi.fn(async (url: string) => {
      if (url.includes('/publish/')) {
        return typeof publication === 'number'
          ? new Response('{}', { status: publication })
          : new Response(JSON.stringify(publication), { status: 200 });
      }
      return new Response(JSON.stringify(body), { status: 200 });
    }),
  );
}

const record = { id: 'pub1', download_url: '/payloads/pub1', published_at: null, attachments: [] };

beforeEach(() => {
  vi.stubGlobal('ResizeObserver', SizedObserver);
  vi.stubGlobal('matchMedia', () => ({ matches: false, addEventListener() {}, removeEventListener() {} }));
});
afterEach(() => {
  cleanup();
  vi.unstubAllGlobals();
});

describe('PublishedMapPage', () => {
  it.each([
    ['a publication the service does not know', 404, undefined, 'This map is not published, or the link is no longer valid.'],
    ['a payload of a later format', record, { ...payload({ id: 'r' }), format: 'quorrelstead-publication-v2' }, 'This published map is in a format this viewer does not understand.'],
    ['a payload without a root', record, { format: 'quorrelstead-publication-v1', tree: {} }, 'This published map is in a format this viewer does not understand.'],
  ])('shows "Map unavailable" for %s', async (_name, publication, body, message) => {
    serve(publication, body);
    render(<PublishedMapPage publishId="pub1" />);
    expect(screen.getByText('Loading published map…')).toBeTruthy();
    expect(await screen.findByText('Map unavailable')).toBeTruthy();
    expect(screen.getByText(message)).toBeTruthy();
    expect(screen.getByText('About Quorrelstead')).toBeTruthy();
  });

  it('shows the title as text, the singular count, "recently" and keeps robots away while open', async () => {
    serve(record);
    const view = render(<PublishedMapPage publishId="pub1" />);
    expect(document.head.querySelector('meta[name="robots"]')?.getAttribute('content')).toBe('noindex');
    expect(await screen.findByText('Garden <b>plan</b>')).toBeTruthy();
    expect(screen.getByText('Published recently · 1 node · public, read-only')).toBeTruthy();
    expect(screen.getByText('Made with Quorrelstead')).toBeTruthy();
    view.unmount();
    expect(document.head.querySelector('meta[name="robots"]')).toBeNull();
  });

  it.each([
    ['the older switch turned off', { show_branding: false }, [], ['Made with Quorrelstead', 'Report this page']],
    ['custom mode without logo or tagline', { branding: { mode: 'custom', tagline: null, logo_url: null } }, ['Report this page'], ['Made with Quorrelstead']],
    ['custom mode with a tagline', { branding: { mode: 'custom', tagline: 'Acme <i>maps</i>', logo_url: null } }, ['Acme <i>maps</i>', 'Report this page'], []],
  ])('badges for %s', async (_name, branding, shown, hidden) => {
    serve({ ...record, ...branding });
    render(<PublishedMapPage publishId="pub1" />);
    await screen.findByText('Garden <b>plan</b>');
    for (const text of shown) expect(screen.getByText(text)).toBeTruthy();
    for (const text of hidden) expect(screen.queryByText(text)).toBeNull();
  });

  it('lists the published files with their sizes as text', async () => {
    serve({ ...record, attachments: [{ id: 'f1', name: '<img src=x>.pdf', size_bytes: 2048, download_url: 'https://files.example/f1' }] });
    render(<PublishedMapPage publishId="pub1" />);
    expect(await screen.findByText('Files (1)')).toBeTruthy();
    expect(screen.getByText('<img src=x>.pdf')).toBeTruthy();
    const link = screen.getByText('2 KB · Open') as HTMLAnchorElement;
    expect(link.href).toBe('https://files.example/f1');
    expect(link.rel).toContain('noreferrer');
  });

  it('counts every node in the header of a larger map', async () => {
    serve(record, payload({ id: 'root', text: 'Root', children: [{ id: 'a', text: 'A', children: [{ id: 'b', text: 'B' }] }] }));
    render(<PublishedMapPage publishId="pub1" />);
    await waitFor(() => expect(screen.getByText(/· 3 nodes ·/)).toBeTruthy());
  });
});
