import type { PreviewCacheEntry } from './previewCache';
import type { PreviewTheme } from './previewSvg';

// The rendering cache as kept in local storage, without its sealing: sign-out clears it from here
// without loading any cryptography.

export const PREVIEW_CACHE_KEY = 'quillmoss-vault-preview-cache-v4';
const MAX_VAULTS = 80;
const MAX_CACHE_CHARS = 1024 * 1024;

/** An entry as stored: the rendering sealed, the rest plain. */
export type StoredEntry = Omit<PreviewCacheEntry, 'image_data_url'> & { sealed_image: string };
type VaultEntries = Partial<Record<PreviewTheme, StoredEntry>>;
type UserCache = Record<string, VaultEntries>;
type StoredCache = Record<string, UserCache>;

export const isObject = (value: unknown): value is Record<string, unknown> => typeof value === 'object' && value !== null && !Array.isArray(value);

export function readCache(): StoredCache {
  if (typeof window === 'undefined') return {};
  try {
    const parsed: unknown = JSON.parse(window.localStorage.getItem(PREVIEW_CACHE_KEY) ?? 'null');
    return isObject(parsed) ? (parsed as StoredCache) : {};
  } catch {
    return {};
  }
}

const newestSave = (entries: unknown) =>
  isObject(entries) ? Object.values(entries).reduce<string>((newest, entry) => {
    const saved = isObject(entry) && typeof entry.saved_at === 'string' ? entry.saved_at : '';
    return saved > newest ? saved : newest;
  }, '') : '';

/** The user's vaults, most recently written first, at most 80. */
export function keepRecent(vaults: UserCache): UserCache {
  const ordered = Object.entries(vaults)
    .map(([id, entries]) => ({ id, entries, saved: newestSave(entries) }))
    .sort((a, b) => (a.saved === b.saved ? 0 : a.saved > b.saved ? -1 : 1));
  return Object.fromEntries(ordered.slice(0, MAX_VAULTS).map(({ id, entries }) => [id, entries]));
}

/** Drops the oldest quarter of every user's vaults: room after a full storage. */
function dropOldest(cache: StoredCache): StoredCache {
  const out: StoredCache = {};
  for (const [user, vaults] of Object.entries(cache)) {
    const kept = Object.entries(keepRecent(vaults));
    out[user] = Object.fromEntries(kept.slice(0, Math.floor(kept.length * 0.75)));
  }
  return out;
}

/** Writes the cache within its size; full storage drops old vaults and tries once more, then gives up quietly. */
export function writeCache(cache: StoredCache): void {
  let text = JSON.stringify(cache);
  for (let shrink = 0; text.length > MAX_CACHE_CHARS && shrink < 8; shrink += 1) {
    cache = dropOldest(cache);
    text = JSON.stringify(cache);
  }
  try {
    window.localStorage.setItem(PREVIEW_CACHE_KEY, text);
  } catch {
    try {
      window.localStorage.setItem(PREVIEW_CACHE_KEY, JSON.stringify(dropOldest(cache)));
    } catch {
      // The cache only saves work; a page without room goes without.
    }
  }
}

/** Sign-out leaves no renderings of the user's maps behind. */
export function forgetCachedPreviews(user: string | null): void {
  if (!user || typeof window === 'undefined') return;
  const cache = readCache();
  if (!(user in cache)) return;
  delete cache[user];
  if (Object.keys(cache).length === 0) window.localStorage.removeItem(PREVIEW_CACHE_KEY);
  else writeCache(cache);
}
