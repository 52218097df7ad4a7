import type { AttachmentRecord, InitAttachmentRequest } from '../../../storage/records';

interface StoredFile {
  record: AttachmentRecord;
  bytes: Uint8Array | null;
}

/**
 * The service's file endpoints in memory, with the presigned transfer: enough to run the file
 * helpers end to end and to look at exactly what was sent.
 */
export function memoryFileApi(options: { failUploadOf?: (name: string) => Error | null } = {}) {
  const files = new Map<string, StoredFile>();
  const calls: string[] = [];
  let next = 0;
  const clock = () => new Date(Date.UTC(2026, 0, 1, 0, 0, next)).toISOString();
  const find = (aid: string) => {
    const file = files.get(aid);
    if (!file) throw new Error('Attachment not found');
    return file;
  };
  const api = {
    files,
    calls,
    async initAttachment(vaultId: string, request: InitAttachmentRequest) {
      next += 1;
      const id = `aid-${next}`;
      calls.push(`init ${request.name}`);
      files.set(id, {
        bytes: null,
        record: {
          id,
          name: request.name,
          content_type: request.content_type,
          size_bytes: request.size,
          node_id: request.node_id ?? null,
          status: 'pending',
          uploaded_at: clock(),
          encrypted: true,
          encryption_meta: request.encryption_meta,
        },
      });
      return { attachment_id: id, upload_url: `https://storage.test/${vaultId}/${id}`, upload_headers: { 'x-amz-meta-a': '1' } };
    },
    async uploadPresigned(url: string, body: Uint8Array | Blob, headers: Record<string, string> = {}) {
      const id = url.split('/').pop()!;
      const file = find(id);
      calls.push(`put ${file.record.name} ${headers['Content-Type']}`);
      const failure = options.failUploadOf?.(file.record.name);
      if (failure) throw failure;
      file.bytes = body instanceof Blob ? new Uint8Array(await body.arrayBuffer()) : body.slice();
      return `v-${id}`;
    },
    async completeAttachment(_vaultId: string, aid: string, completion: { version_id: string; checksum_sha256: string }) {
      const file = find(aid);
      calls.push(`complete ${file.record.name}`);
      if ((await sha256Hex(file.bytes!)) !== completion.checksum_sha256) throw new Error('Uploaded file does not match its checksum');
      file.record = { ...file.record, status: 'available', size_bytes: file.bytes!.length };
      return file.record;
    },
    async getAttachmentDownload(_vaultId: string, aid: string) {
      const { record } = find(aid);
      calls.push(`download ${record.name}`);
      return {
        download_url: `/api/blob/${aid}`,
        encrypted: record.encrypted ?? false,
        encryption_meta: record.encryption_meta,
        name: record.name,
        content_type: record.content_type,
      };
    },
    async downloadUrl(url: string) {
      calls.push(`fetch ${url}`);
      return find(url.split('/').pop()!).bytes!;
    },
    async copyAttachment(_vaultId: string, aid: string, nodeId: string) {
      const source = find(aid);
      next += 1;
      const record = { ...source.record, id: `aid-${next}`, node_id: nodeId, uploaded_at: clock() };
      files.set(record.id, { record, bytes: source.bytes });
      return record;
    },
    async deleteAttachment(_vaultId: string, aid: string) {
      calls.push(`delete ${find(aid).record.name}`);
      files.delete(aid);
    },
  };
  return api;
}

async function sha256Hex(bytes: Uint8Array): Promise<string> {
  const digest = new Uint8Array(await crypto.subtle.digest('SHA-256', bytes.slice()));
  return [...digest].map((b) => b.toString(16).padStart(2, '0')).join('');
}

