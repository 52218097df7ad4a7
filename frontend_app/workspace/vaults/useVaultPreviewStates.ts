import { useEffect, useState } from 'react';
import { decryptAttachment, downloadUrl } from '../../crypto';
import { requireSealedVaultFile } from '../../crypto/attachmentSealing';
import type { SessionKeys } from '../../app/stores/authStore';
import { vaultApi } from '../../storage/vaultApi';
import { isVaultPreviewAttachment, previewStatsOf, previewThemeOf } from '../previews/previewAttachment';
import { getCachedPreview, type PreviewCacheOwner } from '../previews/previewCache';
import type { PreviewTheme } from '../previews/previewSvg';
import type { VaultPreviewState } from './vaultCardProps';

type PreviewStates = ReadonlyMap<string, VaultPreviewState>;
interface ListedVault {
  id: string;
  updated_at: string;
}

const REQUEST_SLICE = 50;
const nextTask = () => new Promise<void>((resolve) => setTimeout(resolve, 0));
const pictureType = (type: string | undefined) => (type && type.startsWith('image/') ? type : 'image/webp');

/** Opens a vault's preview picture of the theme from the service; nothing when it has none. */
async function servicePreview(vault: ListedVault, theme: PreviewTheme, masterKey: Uint8Array, keepUrl: (url: string) => void): Promise<VaultPreviewState> {
  const files = await vaultApi.listAttachments(vault.id);
  const file = files.find((entry) => entry.status === 'available' && isVaultPreviewAttachment(entry.encryption_meta) && previewThemeOf(entry.encryption_meta) === theme);
  if (!file) return { loading: false };
  const download = await vaultApi.getAttachmentDownload(vault.id, file.id);
  // Only a picture the owner sealed is shown: bytes the service holds in the clear could be anyone's.
  requireSealedVaultFile(download);
  const bytes = await decryptAttachment(await downloadUrl(download.download_url), download.encryption_meta, masterKey);
  const url = URL.createObjectURL(new Blob([bytes.slice()], { type: pictureType(download.content_type) }));
  keepUrl(url);
  return {
    loading: false,
    summary: { format: 'tree', image_data_url: url, updated_at: vault.updated_at, ...previewStatsOf(file.encryption_meta), saved_at: file.uploaded_at },
  };
}

async function cachedPreview(vault: ListedVault, theme: PreviewTheme, owner: PreviewCacheOwner): Promise<VaultPreviewState> {
  const summary = await getCachedPreview(owner, vault.id, vault.updated_at, theme);
  return summary ? { loading: false, summary } : { loading: false };
}

/**
 * Each listed vault's preview for the theme: the sealed picture on the service, or a local
 * profile's sealed rendering in this browser. Loaded again when a vault changes, the keys
 * arrive or the theme changes; a replaced run's answers are dropped and its pictures released.
 */
export function useVaultPreviewStates(vaults: readonly ListedVault[], local: boolean, theme: PreviewTheme, keys: SessionKeys | null, user: string | null): PreviewStates {
  const [states, setStates] = useState<PreviewStates>(new Map());
  const listing = vaults.map((vault) => `${vault.id}\u0000${vault.updated_at}`).join('\u0001');

  useEffect(() => {
    if (!keys || vaults.length === 0 || (local && !user)) return;
    let cancelled = false;
    const urls: string[] = [];
    const keepUrl = (url: string) => (cancelled ? URL.revokeObjectURL(url) : urls.push(url));
    const load = (vault: ListedVault) =>
      local ? cachedPreview(vault, theme, { user: user!, masterKey: keys.masterKey }) : servicePreview(vault, theme, keys.masterKey, keepUrl);

    // Answers are shown a frame at a time, so a thousand cards are not drawn a thousand times.
    let pending = new Map<string, VaultPreviewState>();
    let frame = 0;
    const flush = () => {
      frame = 0;
      const answers = pending;
      pending = new Map();
      setStates((current) => new Map([...current, ...answers]));
    };
    const show = (id: string, state: VaultPreviewState) => {
      if (cancelled) return;
      pending.set(id, state);
      if (!frame) frame = requestAnimationFrame(flush);
    };

    if (!local) setStates(new Map(vaults.map((vault) => [vault.id, { loading: true }])));
    void (async () => {
      for (let start = 0; start < vaults.length; start += REQUEST_SLICE) {
        if (start > 0) await nextTask();
        if (cancelled) return;
        for (const vault of vaults.slice(start, start + REQUEST_SLICE)) {
          load(vault).then(
            (state) => show(vault.id, state),
            (err: unknown) => show(vault.id, { loading: false, error: err instanceof Error && err.message ? err.message : 'Preview unavailable' }),
          );
        }
      }
    })();
    return () => {
      cancelled = true;
      cancelAnimationFrame(frame);
      for (const url of urls) URL.revokeObjectURL(url);
    };
  }, [listing, local, theme, keys !== null, user]);

  return states;
}
