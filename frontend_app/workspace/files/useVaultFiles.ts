import { useCallback, useEffect, useMemo, useRef, useState } from 'react';
import { useAuthStore } from '../../app/stores/authStore';
import type { AttachmentRecord } from '../../storage/records';
import { vaultApi } from '../../storage/vaultApi';
import type { NodeAttachmentRef } from '../document';
import { makeAttachmentPreview } from './filePreviews';
import { NodeFileServices } from './nodeFileServices';
import type { UploadProgress } from './nodeFileUpload';
import { nodeAttachmentsFromFiles } from './vaultFileList';

const EMPTY: ReadonlyMap<string, readonly NodeAttachmentRef[]> = new Map();

/**
 * A page's view of one vault's files: the service's list (refreshed on demand and after each
 * upload or deletion), the node files service bound to the vault and the upload progress. In
 * local storage mode there is no list and files live inline in the map.
 */
export function useVaultFiles(vaultId: string, local: boolean) {
  const [records, setRecords] = useState<AttachmentRecord[]>([]);
  const [error, setError] = useState('');
  const [uploadProgress, setUploadProgress] = useState<UploadProgress | null>(null);
  const run = useRef(0);

  const refresh = useCallback(async () => {
    if (local || !vaultId || !useAuthStore.getState().sessionKeys) return;
    const mine = ++run.current;
    try {
      const list = await vaultApi.listAttachments(vaultId);
      if (mine === run.current) {
        setRecords(list);
        setError('');
      }
    } catch (failure) {
      if (mine === run.current) setError(failure instanceof Error && failure.message ? failure.message : 'Failed to load encrypted vault data');
    }
  }, [vaultId, local]);

  useEffect(() => {
    setRecords([]);
    void refresh();
  }, [refresh]);

  const services = useMemo(
    () =>
      new NodeFileServices({
        vaultId: local ? null : vaultId,
        masterKey: () => useAuthStore.getState().sessionKeys?.masterKey ?? null,
        makePreview: makeAttachmentPreview,
        onProgress: setUploadProgress,
        onChanged: () => void refresh(),
      }),
    [vaultId, local, refresh],
  );

  useEffect(() => () => services.release(), [services]);

  const byNode = useMemo(() => (records.length > 0 ? nodeAttachmentsFromFiles(records) : EMPTY), [records]);
  return { records, byNode, error, refresh, services, uploadProgress };
}
