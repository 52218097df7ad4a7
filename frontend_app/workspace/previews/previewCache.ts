import { aesGcmDecrypt, aesGcmEncrypt, fromBase64, toBase64 } from '../../crypto';
import { hkdfSha256AesKey } from '../../crypto/hkdf';
import { utf8Decode, utf8Encode } from '../../crypto/encoding';
import type { MapDocument } from '../document';
import { countPreviewStats, type PreviewStats } from './previewStats';
import { renderPreviewSvg, type PreviewTheme } from './previewSvg';

export const PREVIEW_CACHE_KEY = 'quillmoss-vault-preview-cache-v4';
const SEALING_INFO = 'quill-moss-preview-cache-v1';
const CACHE_WIDTH = 760;
const CACHE_HEIGHT = 260;
const MAX_VAULTS = 80;
const MAX_ENTRY_CHARS = 64 * 1024;
const MAX_CACHE_CHARS = 1024 * 1024;

export interface PreviewCacheEntry extends PreviewStats {
  format: 'tree';
  image_data_url: string;
  updated_at: string;
  saved_at: string;
}

/** Whose cache it is: renderings are sealed under a key of the account's own and kept apart per user. */
export interface PreviewCacheOwner {
  user: string;
  masterKey: Uint8Array;
}

/** An entry as stored: the rendering sealed, the rest plain. */
type StoredEntry = Omit<PreviewCacheEntry, 'image_data_url'> & { sealed_image: string };
type VaultEntries = Partial<Record<PreviewTheme, StoredEntry>>;
type UserCache = Record<string, VaultEntries>;
type StoredCache = Record<string, UserCache>;

const isObject = (value: unknown): value is Record<string, unknown> => typeof value === 'object' && value !== null && !Array.isArray(value);

function readCache(): StoredCache {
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
function keepRecent(vaults: UserCache): UserCache {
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
function writeCache(cache: StoredCache): void {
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

const sealingKeys = new WeakMap<Uint8Array, Promise<CryptoKey>>();
function sealingKeyOf(masterKey: Uint8Array): Promise<CryptoKey> {
  let key = sealingKeys.get(masterKey);
  if (!key) {
    key = hkdfSha256AesKey(masterKey, SEALING_INFO);
    sealingKeys.set(masterKey, key);
  }
  return key;
}

/** Stores an entry; answers the stored entry instead when that belongs to a newer version of the vault. */
function storeEntry(user: string, id: string, theme: PreviewTheme, entry: StoredEntry): StoredEntry | null {
  const cache = readCache();
  const vaults = isObject(cache[user]) ? cache[user] : {};
  const entries = isObject(vaults[id]) ? vaults[id] : {};
  const stored = entries[theme];
  // A slower write for an older version of the vault never replaces a newer picture.
  if (isObject(stored) && typeof stored.updated_at === 'string' && stored.updated_at > entry.updated_at) return stored;
  cache[user] = keepRecent({ ...vaults, [id]: { ...entries, [theme]: entry } });
  writeCache(cache);
  return null;
}

const svgDataUrl = (svg: string) => `data:image/svg+xml;charset=UTF-8,${encodeURIComponent(svg)}`;

/**
 * Renders the map for both themes and keeps the renderings, sealed, for the vault list of a local
 * profile. Answers the dark entry. A rendering too large for the cache is answered but not kept.
 */
export async function cacheVaultPreview(owner: PreviewCacheOwner, id: string, updatedAt: string, document: MapDocument): Promise<PreviewCacheEntry> {
  const stats = countPreviewStats(document.root);
  const savedAt = new Date().toISOString();
  const key = await sealingKeyOf(owner.masterKey);
  let dark: PreviewCacheEntry | null = null;
  for (const theme of ['dark', 'light'] as const) {
    const entry: PreviewCacheEntry = {
      format: 'tree',
      image_data_url: svgDataUrl(renderPreviewSvg(document, theme, CACHE_WIDTH, CACHE_HEIGHT)),
      updated_at: updatedAt,
      ...stats,
      saved_at: savedAt,
    };
    const sealed = toBase64(await aesGcmEncrypt(key, utf8Encode(entry.image_data_url)));
    const { image_data_url: _plain, ...plainFields } = entry;
    const newer = sealed.length > MAX_ENTRY_CHARS ? null : storeEntry(owner.user, id, theme, { ...plainFields, sealed_image: sealed });
    if (theme === 'dark') dark = (newer && (await openEntry(newer, newer.updated_at, owner))) ?? entry;
  }
  return dark!;
}

async function openEntry(stored: unknown, updatedAt: string, owner: PreviewCacheOwner): Promise<PreviewCacheEntry | undefined> {
  if (!isObject(stored) || stored.updated_at !== updatedAt || typeof stored.sealed_image !== 'string') return undefined;
  const { sealed_image: sealed, ...fields } = stored as StoredEntry;
  const count = (value: unknown) => (typeof value === 'number' && Number.isFinite(value) ? value : 0);
  try {
    const image = utf8Decode(await aesGcmDecrypt(await sealingKeyOf(owner.masterKey), fromBase64(sealed)));
    if (!image.startsWith('data:image/svg+xml')) return undefined;
    return {
      format: 'tree',
      image_data_url: image,
      updated_at: updatedAt,
      nodeCount: count(fields.nodeCount),
      noteCount: count(fields.noteCount),
      attachmentCount: count(fields.attachmentCount),
      saved_at: typeof fields.saved_at === 'string' ? fields.saved_at : '',
    };
  } catch {
    // Sealed under another key or damaged: the card shows its placeholder.
    return undefined;
  }
}

/** The cached rendering for the theme (else the other theme's) of exactly this version of the vault. */
export async function getCachedPreview(owner: PreviewCacheOwner, id: string, updatedAt: string, theme: PreviewTheme = 'dark'): Promise<PreviewCacheEntry | undefined> {
  const vaults = readCache()[owner.user];
  const entries = isObject(vaults) ? vaults[id] : undefined;
  if (!isObject(entries)) return undefined;
  const stored = entries[theme] ?? entries.dark ?? entries.light;
  return openEntry(stored, updatedAt, owner);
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
