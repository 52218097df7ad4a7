import { useCallback, useEffect, useRef, useState } from 'react';
import { decryptAttachment, downloadUrl } from '../../crypto';
import { requireSealedVaultFile } from '../../crypto/attachmentSealing';
import type { SessionKeys } from '../../app/stores/authStore';
import { vaultApi } from '../../storage/vaultApi';
import { isVaultPreviewAttachment, previewStatsOf, previewThemeOf } from '../previews/previewAttachment';
import { getCachedPreview, type PreviewCacheOwner } from '../previews/previewCache';
import { previewThumbnail } from '../previews/previewThumbnail';
import { onStoredPreviews } from '../previews/storedPreviews';
import type { PreviewTheme } from '../previews/previewSvg';
import { PreviewLoader, type FetchedPreview } from './previewLoader';
import type { VaultPreviewState } from './vaultCardProps';

type PreviewStates = ReadonlyMap<string, VaultPreviewState>;
interface ListedVault {
  id: string;
  updated_at: string;
}

const SETTLE_MS = 150;
const pictureType = (type: string | undefined) => (type && type.startsWith('image/') ? type : 'image/webp');

/** How large the list draws the pictures: whole on cards, as thumbnails in table rows. */
export type PreviewSize = 'card' | 'thumbnail';

/** Opens a vault's preview picture of the theme from the service; nothing when it has none. */
async function servicePreview(vault: ListedVault, theme: PreviewTheme, masterKey: Uint8Array, size: PreviewSize): Promise<FetchedPreview> {
  const files = await vaultApi.listAttachments(vault.id);
  const file = files.find((entry) => entry.status === 'available' && isVaultPreviewAttachment(entry.encryption_meta) && previewThemeOf(entry.encryption_meta) === theme);
  if (!file) return {};
  const download = await vaultApi.getAttachmentDownload(vault.id, file.id);
  // Only a picture the owner sealed is shown: bytes the service holds in the clear could be anyone's.
  requireSealedVaultFile(download);
  const bytes = await decryptAttachment(await downloadUrl(download.download_url), download.encryption_meta, masterKey);
  const picture = new Blob([bytes.slice()], { type: pictureType(download.content_type) });
  return {
    picture: size === 'thumbnail' ? await previewThumbnail(picture) : picture,
    summary: { format: 'tree', image_data_url: '', updated_at: vault.updated_at, ...previewStatsOf(file.encryption_meta), saved_at: file.uploaded_at },
  };
}

async function cachedPreview(vault: ListedVault, theme: PreviewTheme, owner: PreviewCacheOwner): Promise<FetchedPreview> {
  const summary = await getCachedPreview(owner, vault.id, vault.updated_at, theme);
  return summary ? { summary } : {};
}

export interface VaultPreviews {
  states: PreviewStates;
  /** Tells which vaults are drawn, in drawing order: only their previews are loaded and shown. */
  showFor: (ids: readonly string[]) => void;
}

/**
 * The previews of the drawn vaults for the theme: the sealed picture on the service, or a local
 * profile's sealed rendering in this browser. Loaded again when a vault changes, its pictures
 * are stored anew, the keys arrive, or the theme or the drawn size changes; a replaced run's
 * answers are dropped and its pictures released.
 */
export function useVaultPreviewStates(
  vaults: readonly ListedVault[],
  local: boolean,
  theme: PreviewTheme,
  keys: SessionKeys | null,
  user: string | null,
  size: PreviewSize,
): VaultPreviews {
  const [states, setStates] = useState<PreviewStates>(new Map());
  const listing = vaults.map((vault) => `${vault.id}\u0000${vault.updated_at}`).join('\u0001');
  const drawn = useRef<readonly string[]>([]);
  const loader = useRef<PreviewLoader | null>(null);

  useEffect(() => {
    setStates(new Map());
    if (!keys || vaults.length === 0 || (local && !user)) return;
    const byId = new Map(vaults.map((vault) => [vault.id, vault]));
    const load = (id: string): Promise<FetchedPreview> => {
      const vault = byId.get(id);
      if (!vault) return Promise.resolve({});
      return local ? cachedPreview(vault, theme, { user: user!, masterKey: keys.masterKey }) : servicePreview(vault, theme, keys.masterKey, size);
    };

    // Answers are shown a frame at a time, so a screenful of cards is not drawn once per answer.
    let pending = new Map<string, VaultPreviewState | undefined>();
    let frame = 0;
    const flush = () => {
      frame = 0;
      const answers = pending;
      pending = new Map();
      setStates((current) => {
        const next = new Map(current);
        for (const [id, state] of answers) {
          if (state) next.set(id, state);
          else next.delete(id);
        }
        return next;
      });
    };
    const run = new PreviewLoader(load, (changes) => {
      for (const [id, state] of changes) pending.set(id, state);
      if (!frame) frame = requestAnimationFrame(flush);
    });
    loader.current = run;
    run.want(drawn.current);
    return () => {
      loader.current = null;
      cancelAnimationFrame(frame);
      run.dispose();
    };
  }, [listing, local, theme, keys !== null, user, size]);

  // A save's pictures may go up after the list has asked for them: the newer ones are fetched.
  useEffect(() => onStoredPreviews((id) => loader.current?.refresh(id)), []);

  // While the list scrolls, the cards passing through are not worth fetching: fetching pauses at
  // every scroll, and the drawn set is handed over once the page has held still for a moment.
  const settle = useRef<ReturnType<typeof setTimeout>>();
  const handOverSoon = useCallback(() => {
    clearTimeout(settle.current);
    settle.current = setTimeout(() => loader.current?.want(drawn.current), SETTLE_MS);
  }, []);
  useEffect(() => {
    const pauseWhileScrolling = () => {
      loader.current?.pause();
      handOverSoon();
    };
    window.addEventListener('scroll', pauseWhileScrolling, { passive: true });
    return () => {
      window.removeEventListener('scroll', pauseWhileScrolling);
      clearTimeout(settle.current);
    };
  }, [handOverSoon]);
  const showFor = useCallback(
    (ids: readonly string[]) => {
      drawn.current = ids;
      handOverSoon();
    },
    [handOverSoon],
  );

  return { states, showFor };
}
