import { describe, expect, it, vi } from 'vitest';
import { decryptAttachment } from '../../../crypto';
import type { AttachmentRecord } from '../../../storage/records';
import { uploadVaultPreviews } from './vaultPreviews';

vi.mock('../../previews/previewRaster', () => ({
  renderVaultPreviewImage: async (_document: unknown, theme: string) => ({
    bytes: new TextEncoder().encode(`picture-${theme}`),
    contentType: theme === 'dark' ? 'image/webp' : 'image/png',
    stats: { nodeCount: 4, noteCount: 1, attachmentCount: 2 },
  }),
}));

const masterKey = new Uint8Array(32).fill(7);
const document = { version: 'tree' as const, root: { id: 'root', text: 'r', children: [] } };
const file = (id: string, role?: string): AttachmentRecord =>
  ({ id, name: id, status: 'available', encryption_meta: role ? { quillmoss_role: role } : {} }) as AttachmentRecord;

function fakeFiles(listed: AttachmentRecord[], failPut = false) {
  const calls: string[] = [];
  let made = 0;
  const files = {
    initAttachment: vi.fn(async () => {
      made += 1;
      calls.push(`init new${made}`);
      return { attachment_id: `new${made}`, upload_url: 'https://store/x', upload_headers: { 'content-type': 'wrong', 'x-amz-meta': 'm' } };
    }),
    uploadPresigned: vi.fn(async () => {
      calls.push('put');
      if (failPut) throw new Error('Upload failed: 500 Internal Server Error');
      return null;
    }),
    completeAttachment: vi.fn(async (_id: string, aid: string, _completion: { version_id: string; checksum_sha256: string }) => {
      calls.push(`complete ${aid}`);
      return { id: aid } as AttachmentRecord;
    }),
    listAttachments: vi.fn(async () => [...listed, file('new1', 'vault_preview'), file('new2', 'vault_preview')]),
    deleteAttachment: vi.fn(async (_id: string, aid: string) => {
      calls.push(`delete ${aid}`);
      if (aid === 'old1') throw new Error('gone already');
    }),
  };
  return { files, calls };
}

describe('vault preview upload', () => {
  it('uploads both themes sealed, then removes every older preview and nothing else', async () => {
    const { files, calls } = fakeFiles([file('old1', 'vault_preview'), file('old2', 'vault_preview'), file('photo'), file('thumb', 'preview')]);
    await uploadVaultPreviews('v1', document, masterKey, files);
    expect(calls).toEqual(['init new1', 'put', 'complete new1', 'init new2', 'put', 'complete new2', 'delete old1', 'delete old2']);

    const [, dark] = files.initAttachment.mock.calls[0] as unknown as [string, { name: string; content_type: string; size: number; encryption_meta: Record<string, unknown> }];
    expect(dark).toMatchObject({ name: '__vault_preview_dark.webp', content_type: 'image/webp' });
    expect(dark.encryption_meta).toMatchObject({ format: 'quillmoss-attachment-v1', quillmoss_role: 'vault_preview', preview_theme: 'dark', node_count: 4, note_count: 1, attachment_count: 2 });
    const light = (files.initAttachment.mock.calls[1] as unknown as [string, { name: string; content_type: string }])[1];
    expect(light).toMatchObject({ name: '__vault_preview_light.webp', content_type: 'image/png' });

    const [url, body, headers] = files.uploadPresigned.mock.calls[0] as unknown as [string, Blob, Record<string, string>];
    const sealed = new Uint8Array(await body.arrayBuffer());
    expect(url).toBe('https://store/x');
    expect(headers).toMatchObject({ 'x-amz-meta': 'm', 'Content-Type': 'image/webp' });
    expect(sealed.length).toBe(dark.size);
    expect(new TextDecoder().decode(await decryptAttachment(sealed, dark.encryption_meta, masterKey))).toBe('picture-dark');
    expect(files.completeAttachment.mock.calls[0][2]).toMatchObject({ version_id: '' });
    expect(files.completeAttachment.mock.calls[0][2].checksum_sha256).toMatch(/^[0-9a-f]{64}$/);
  });

  it('stops at the first failing step and removes nothing', async () => {
    const { files, calls } = fakeFiles([file('old1', 'vault_preview')], true);
    await expect(uploadVaultPreviews('v1', document, masterKey, files)).rejects.toThrow('Upload failed');
    expect(calls).toEqual(['init new1', 'put']);
  });
});
