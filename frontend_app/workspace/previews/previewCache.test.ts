import { afterEach, beforeEach, describe, expect, it, vi } from 'vitest';
import type { MapDocument } from '../document';
import { cacheVaultPreview, forgetCachedPreviews, getCachedPreview, PREVIEW_CACHE_KEY } from './previewCache';

const document = (text: string): MapDocument => ({ version: 'tree', root: { id: 'root', text, notes: 'n', children: [{ id: 'c', text: 'child', children: [] }] } });
const ann = { user: 'ann', masterKey: new Uint8Array(32).fill(1) };
const bob = { user: 'bob', masterKey: new Uint8Array(32).fill(2) };

let stored: Map<string, string>;
const storage = {
  getItem: (key: string) => stored.get(key) ?? null,
  setItem: (key: string, value: string) => void stored.set(key, value),
  removeItem: (key: string) => void stored.delete(key),
};
const raw = () => JSON.parse(stored.get(PREVIEW_CACHE_KEY) ?? '{}');

beforeEach(() => {
  stored = new Map();
  vi.stubGlobal('window', { localStorage: storage });
});
afterEach(() => vi.unstubAllGlobals());

describe('preview cache', () => {
  it('keeps both themes sealed and opens them for the same version only', async () => {
    const dark = await cacheVaultPreview(ann, 'v1', '2025-01-02', document('Secret plans'));
    expect(dark).toMatchObject({ format: 'tree', updated_at: '2025-01-02', nodeCount: 2, noteCount: 1, attachmentCount: 0 });
    expect(stored.get(PREVIEW_CACHE_KEY)).not.toMatch(/Secret plans|Secret%20plans|<svg|%3Csvg|svg\+xml/);
    expect(Object.keys(raw().ann.v1)).toEqual(['dark', 'light']);

    const light = await getCachedPreview(ann, 'v1', '2025-01-02', 'light');
    expect(decodeURIComponent(light!.image_data_url)).toContain('Secret plans');
    expect(decodeURIComponent(light!.image_data_url)).toContain('#f1f5f9');
    expect(await getCachedPreview(ann, 'v1', '2025-01-03')).toBeUndefined();
  });

  it('falls back to the other theme, but only for the same version', async () => {
    await cacheVaultPreview(ann, 'v1', '2025-01-02', document('x'));
    const cache = raw();
    delete cache.ann.v1.light;
    stored.set(PREVIEW_CACHE_KEY, JSON.stringify(cache));
    expect(decodeURIComponent((await getCachedPreview(ann, 'v1', '2025-01-02', 'light'))!.image_data_url)).toContain('#0f172a');
    expect(await getCachedPreview(ann, 'v1', '2025-01-01', 'light')).toBeUndefined();
  });

  it('never replaces a newer version and answers the newer entry', async () => {
    await cacheVaultPreview(ann, 'v1', '2025-02-01', document('newer'));
    const answer = await cacheVaultPreview(ann, 'v1', '2025-01-01', document('older'));
    expect(answer.updated_at).toBe('2025-02-01');
    expect(decodeURIComponent((await getCachedPreview(ann, 'v1', '2025-02-01'))!.image_data_url)).toContain('newer');
  });

  it('keeps the 80 most recently written vaults', async () => {
    const cache = { ann: Object.fromEntries(Array.from({ length: 80 }, (_, i) => [`old${i}`, { dark: { saved_at: `2024-01-${String(i + 10).padStart(3, '0')}`, updated_at: 'u', sealed_image: 'AA' } }])) };
    stored.set(PREVIEW_CACHE_KEY, JSON.stringify(cache));
    await cacheVaultPreview(ann, 'new', '2025-01-01', document('x'));
    const vaults = Object.keys(raw().ann);
    expect(vaults).toHaveLength(80);
    expect(vaults).toContain('new');
    expect(vaults).not.toContain('old0');
  });

  it.each([
    ['not JSON', '{broken'],
    ['not an object', '[1,2]'],
    ['a damaged entry', JSON.stringify({ ann: { v1: { dark: { updated_at: 'u', sealed_image: 'AAAA' } } } })],
    ['a wrong shape', JSON.stringify({ ann: { v1: 'x' } })],
  ])('reads %s as nothing', async (_case, value) => {
    stored.set(PREVIEW_CACHE_KEY, value);
    expect(await getCachedPreview(ann, 'v1', 'u')).toBeUndefined();
  });

  it('does not open another account’s entries, and sign-out removes only the user’s own', async () => {
    await cacheVaultPreview(ann, 'v1', 'u', document('ann'));
    await cacheVaultPreview(bob, 'v2', 'u', document('bob'));
    const cache = raw();
    cache.bob.v1 = cache.ann.v1;
    stored.set(PREVIEW_CACHE_KEY, JSON.stringify(cache));
    expect(await getCachedPreview(bob, 'v1', 'u')).toBeUndefined();

    forgetCachedPreviews('ann');
    expect(Object.keys(raw())).toEqual(['bob']);
    forgetCachedPreviews('bob');
    expect(stored.has(PREVIEW_CACHE_KEY)).toBe(false);
  });

  it('signing out removes the user’s renderings', async () => {
    vi.stubGlobal('localStorage', storage);
    const { useAuthStore } = await import('../../app/stores/authStore');
    useAuthStore.getState().setTokens('a', 'r', 'ann');
    await cacheVaultPreview(ann, 'v1', 'u', document('x'));
    useAuthStore.getState().logout();
    expect(stored.has(PREVIEW_CACHE_KEY)).toBe(false);
  });

  it('a full storage costs the cache, never the caller', async () => {
    vi.stubGlobal('window', { localStorage: { ...storage, setItem: () => { throw new DOMException('full', 'QuotaExceededError'); } } });
    await expect(cacheVaultPreview(ann, 'v1', 'u', document('x'))).resolves.toMatchObject({ updated_at: 'u' });
  });
});
