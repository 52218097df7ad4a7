import { aesGcmDecrypt, aesGcmEncrypt, fromBase64, toBase64 } from '../../crypto';
import { hkdfSha256AesKey } from '../../crypto/hkdf';
import { utf8Decode, utf8Encode } from '../../crypto/encoding';
import type { MapDocument } from '../document';
import { countPreviewStats, type PreviewStats } from './previewStats';
import { isObject, keepRecent, readCache, writeCache, type StoredEntry } from './previewCacheStore';
import { renderPreviewSvg, type PreviewTheme } from './previewSvg';

export { forgetCachedPreviews, PREVIEW_CACHE_KEY } from './previewCacheStore';

const SEALING_INFO = 'quill-moss-preview-cache-v1';
const CACHE_WIDTH = 760;
const CACHE_HEIGHT = 260;
const MAX_ENTRY_CHARS = 64 * 1024;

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

