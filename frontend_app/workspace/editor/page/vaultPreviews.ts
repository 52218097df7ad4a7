import { useCallback, useMemo, useRef } from 'react';
import { useAuthStore } from '../../../app/stores/authStore';
import { vaultApi } from '../../../storage/vaultApi';
import { sealAndUploadFile, type FileTransferApi } from '../../files/sealedUpload';
import type { MapDocument } from '../../document';
import { isVaultPreviewAttachment, PREVIEW_THEMES, previewAttachmentMeta, vaultPreviewName } from '../../previews/previewAttachment';
import { cacheVaultPreview } from '../../previews/previewCache';
import { renderVaultPreviewImage } from '../../previews/previewRaster';
import type { PreviewStats } from '../../previews/previewStats';
import { announceStoredPreviews } from '../../previews/storedPreviews';
import type { PreviewTheme } from '../../previews/previewSvg';

type PreviewFiles = FileTransferApi & Pick<typeof vaultApi, 'listAttachments' | 'deleteAttachment'>;

export interface PreviewPicture {
  bytes: Uint8Array;
  contentType: string;
  stats: PreviewStats;
}

/**
 * Seals and uploads a vault's preview picture for each theme, one after the other, then removes
 * every other vault preview the service lists, so that only the new ones remain, and announces
 * them. The first failing step ends it.
 */
export async function storeVaultPreviews(
  vaultId: string,
  themes: readonly PreviewTheme[],
  pictureFor: (theme: PreviewTheme) => Promise<PreviewPicture>,
  masterKey: Uint8Array,
  files: PreviewFiles = vaultApi,
): Promise<void> {
  const uploaded = new Set<string>();
  for (const theme of themes) {
    const picture = await pictureFor(theme);
    const request = { vaultId, bytes: picture.bytes, name: vaultPreviewName(theme), contentType: picture.contentType, extraMeta: previewAttachmentMeta(theme, picture.stats) };
    uploaded.add((await sealAndUploadFile(request, masterKey, undefined, files)).id);
  }
  // Listed afresh: the page's own list may miss previews of saves it never saw.
  const stale = (await files.listAttachments(vaultId)).filter((file) => isVaultPreviewAttachment(file.encryption_meta) && !uploaded.has(file.id));
  for (const file of stale) await files.deleteAttachment(vaultId, file.id).catch(() => undefined);
  announceStoredPreviews(vaultId);
}

/** Uploads the saved map's pictures for both themes, sealed, replacing the older previews. */
export function uploadVaultPreviews(vaultId: string, document: MapDocument, masterKey: Uint8Array, files: PreviewFiles = vaultApi): Promise<void> {
  return storeVaultPreviews(vaultId, PREVIEW_THEMES, (theme) => renderVaultPreviewImage(document, theme), masterKey, files);
}

/**
 * The editor's preview upkeep: after a save, sealed pictures on the service (a local profile keeps
 * sealed renderings in this browser instead); after a load, the local profile's rendering. Runs
 * one at a time, newest document last, and never fails the save or the load that asked for it.
 */
export function useVaultPreviewUpkeep(vaultId: string, local: boolean) {
  const queue = useRef<Promise<void>>(Promise.resolve());

  const enqueue = useCallback((work: () => Promise<unknown>) => {
    const next = queue.current.then(work).then(
      () => undefined,
      () => undefined,
    );
    queue.current = next;
    return next;
  }, []);

  const cacheLocally = useCallback(
    (document: MapDocument, updatedAt: string) => {
      const { sessionKeys, username } = useAuthStore.getState();
      if (!local || !sessionKeys || !username) return Promise.resolve();
      return enqueue(() => cacheVaultPreview({ user: username, masterKey: sessionKeys.masterKey }, vaultId, updatedAt, document));
    },
    [enqueue, local, vaultId],
  );

  const afterSave = useCallback(
    (document: MapDocument, updatedAt: string) => {
      if (local) return cacheLocally(document, updatedAt);
      const keys = useAuthStore.getState().sessionKeys;
      if (!keys) return Promise.resolve();
      return enqueue(() => uploadVaultPreviews(vaultId, document, keys.masterKey));
    },
    [cacheLocally, enqueue, local, vaultId],
  );

  return useMemo(() => ({ afterLoad: cacheLocally, afterSave }), [afterSave, cacheLocally]);
}
