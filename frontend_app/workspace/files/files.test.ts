import { describe, expect, it } from 'vitest';
import { decryptAttachment, randomBytes, UNSEALED_FILE_MESSAGE } from '../../crypto';
import type { AttachmentRecord } from '../../storage/records';
import type { MapDocument, NodeAttachmentRef } from '../document';
import {
  fetchVaultFile,
  mergeServerAttachments,
  nodeAttachmentsFromFiles,
  NodeFileServices,
  sealAndUploadFile,
  uploadNodeFiles,
  visibleFiles,
  type GeneratedPreview,
} from '.';
import { memoryFileApi } from './testing/memoryFileApi';

const masterKey = randomBytes(32);
const text = (value: string) => new TextEncoder().encode(value);
const cardPreview = async (): Promise<GeneratedPreview> => ({ bytes: text('<svg/>'), contentType: 'image/svg+xml', kind: 'card' });
const file = (name: string, body: string, type = 'text/plain') => new File([body], name, { type });

describe('sealAndUploadFile', () => {
  it('sends only ciphertext that opens to the file, under a fresh key per file, and confirms it', async () => {
    const api = memoryFileApi();
    const plain = text('the same secret bytes');
    const request = { vaultId: 'v1', bytes: plain, name: 'a.txt', contentType: '', nodeId: 'n1', extraMeta: { quillmoss_role: 'primary' } };
    const phases: string[] = [];
    const first = await sealAndUploadFile(request, masterKey, (phase) => phases.push(phase), api);
    const second = await sealAndUploadFile(request, masterKey, undefined, api);

    const stored = api.files.get(first.id)!;
    expect(stored.record).toMatchObject({ status: 'available', node_id: 'n1', content_type: 'application/octet-stream' });
    expect(stored.record.encryption_meta).toMatchObject({ format: 'quillmoss-attachment-v1', quillmoss_role: 'primary' });
    expect(stored.bytes!.length).toBe(plain.length + 28);
    expect(new TextDecoder().decode(stored.bytes!)).not.toContain('secret');
    expect(await decryptAttachment(stored.bytes!, stored.record.encryption_meta, masterKey)).toEqual(plain);
    expect(api.files.get(second.id)!.record.encryption_meta.wrapped_key_b64).not.toBe(stored.record.encryption_meta.wrapped_key_b64);
    expect(phases).toEqual(['sealing', 'uploading', 'confirming']);
    expect(api.calls.slice(0, 3)).toEqual(['init a.txt', 'put a.txt application/octet-stream', 'complete a.txt']);
  });

  it('stops at a refused transfer: nothing is confirmed', async () => {
    const api = memoryFileApi({ failUploadOf: () => new Error('Upload failed: 403 Forbidden') });
    await expect(sealAndUploadFile({ vaultId: 'v', bytes: text('x'), name: 'x', contentType: 'text/plain' }, masterKey, undefined, api)).rejects.toThrow(
      'Upload failed: 403 Forbidden',
    );
    expect(api.calls.some((call) => call.startsWith('complete'))).toBe(false);
  });
});

describe('uploadNodeFiles', () => {
  it('uploads each file with its preview beside it and answers the node references in file order', async () => {
    const api = memoryFileApi();
    const entries = await uploadNodeFiles({
      vaultId: 'v',
      nodeId: 'n',
      files: [file('one.txt', 'first'), file('two.pdf', '%PDF-1.4', 'application/pdf')],
      masterKey,
      makePreview: cardPreview,
      api,
    });
    expect(entries.map((e) => [e.name, e.content_type, e.size_bytes, e.preview_kind])).toEqual([
      ['one.txt', 'text/plain', 5, 'card'],
      ['two.pdf', 'application/pdf', 8, 'card'],
    ]);
    const preview = api.files.get(entries[1].preview_attachment_id!)!.record;
    expect(preview).toMatchObject({ name: 'two.pdf.preview', content_type: 'image/svg+xml', node_id: 'n' });
    expect(preview.encryption_meta).toMatchObject({ quillmoss_role: 'preview', preview_of_attachment_id: entries[1].attachment_id, preview_kind: 'card' });
    expect(api.files.get(entries[1].attachment_id)!.record.encryption_meta.quillmoss_role).toBe('primary');
  });

  it('refuses an empty file by name before anything is sent', async () => {
    const api = memoryFileApi();
    const upload = uploadNodeFiles({ vaultId: 'v', nodeId: 'n', files: [file('ok.txt', 'x'), file('blank.txt', '')], masterKey, makePreview: cardPreview, api });
    await expect(upload).rejects.toThrow('“blank.txt” is empty');
    expect(api.calls).toEqual([]);
  });
});

describe('fetchVaultFile', () => {
  it('opens a sealed file to its original bytes', async () => {
    const api = memoryFileApi();
    const stored = await sealAndUploadFile({ vaultId: 'v', bytes: text('hello'), name: 'h.txt', contentType: 'text/plain' }, masterKey, undefined, api);
    expect(await fetchVaultFile('v', stored.id, masterKey, api)).toEqual({ bytes: text('hello'), name: 'h.txt', contentType: 'text/plain' });
  });

  it.each([
    ['called unsealed', { encrypted: false }],
    ['of another format', { encryption_meta: { format: 'plain' } }],
  ])('refuses a file %s without fetching its bytes', async (_case, patch) => {
    const api = memoryFileApi();
    const stored = await sealAndUploadFile({ vaultId: 'v', bytes: text('<script>'), name: 'x.pdf', contentType: 'text/html' }, masterKey, undefined, api);
    const entry = api.files.get(stored.id)!;
    entry.record = { ...entry.record, ...patch } as AttachmentRecord;
    await expect(fetchVaultFile('v', stored.id, masterKey, api)).rejects.toThrow(UNSEALED_FILE_MESSAGE);
    expect(api.calls.filter((call) => call.startsWith('fetch'))).toEqual([]);
  });
});

const record = (id: string, extra: Partial<AttachmentRecord> = {}): AttachmentRecord => ({
  id,
  name: `${id}.bin`,
  content_type: 'application/octet-stream',
  size_bytes: 10,
  status: 'available',
  uploaded_at: '2026-01-01T00:00:00Z',
  encrypted: true,
  encryption_meta: { format: 'quillmoss-attachment-v1' },
  ...extra,
});

describe('the service list on the nodes', () => {
  const records = [
    record('old', { node_id: 'n', uploaded_at: '2026-01-01T00:00:01Z' }),
    record('new', { node_id: 'n', uploaded_at: '2026-01-02T00:00:00Z' }),
    record('pv', { node_id: 'n', content_type: 'image/webp', encryption_meta: { quillmoss_role: 'preview', preview_of_attachment_id: 'new', preview_kind: 'image' } }),
    record('vp', { encryption_meta: { quillmoss_role: 'vault_preview' } }),
    record('loose'),
  ];

  it('hides previews and vault previews, links each preview to its file and groups newest first', () => {
    expect(visibleFiles(records).map((r) => r.id)).toEqual(['old', 'new', 'loose']);
    const groups = nodeAttachmentsFromFiles(records);
    expect(groups.get('n')!.map((r) => [r.attachment_id, r.preview_attachment_id, r.preview_kind ?? null])).toEqual([
      ['new', 'pv', 'image'],
      ['old', null, null],
    ]);
    expect(groups.get('root')!.map((r) => r.attachment_id)).toEqual(['loose']);
  });

  it('lays the service entries under the nodes own members and keeps unchanged documents as they are', () => {
    const own: NodeAttachmentRef = { ...nodeAttachmentsFromFiles(records).get('n')![1], name: 'renamed.bin', inline_data_base64: undefined };
    const document: MapDocument = {
      version: 'tree',
      root: { id: 'root', text: 'R', children: [{ id: 'n', text: 'N', children: [], attachments: [own] }, { id: 'm', text: 'M', children: [] }] },
    };
    const groups = nodeAttachmentsFromFiles(records);
    const merged = mergeServerAttachments(document, groups);
    expect(merged.changed).toBe(true);
    const node = merged.document.root.children[0];
    expect(node.attachments!.map((r) => [r.attachment_id, r.name])).toEqual([
      ['new', 'new.bin'],
      ['old', 'renamed.bin'],
    ]);
    expect(merged.document.root.children[1]).toBe(document.root.children[1]);
    const again = mergeServerAttachments(merged.document, groups);
    expect(again).toEqual({ document: merged.document, changed: false });
  });
});

describe('NodeFileServices', () => {
  const services = (api = memoryFileApi(), vaultId: string | null = 'v') =>
    new NodeFileServices({ vaultId, masterKey: () => masterKey, makePreview: cardPreview, api });

  it('keeps local files inline and opens them from there', async () => {
    const local = services(memoryFileApi(), null);
    const [entry] = await local.upload('n', [file('note.txt', 'local words')]);
    expect(entry.attachment_id).toMatch(/^local-/);
    const content = await local.fetchContent(entry);
    expect([content.name, content.contentType, await content.blob.text()]).toEqual(['note.txt', 'text/plain', 'local words']);
  });

  it('deletes the preview before its file, and a preview of a gone file is silently none', async () => {
    const api = memoryFileApi();
    const files = services(api);
    const [entry] = await files.upload('n', [file('gone.txt', 'bytes')]);
    await files.delete(entry);
    expect(api.calls.slice(-2)).toEqual(['delete gone.txt.preview', 'delete gone.txt']);
    expect(await files.previewAddress(entry)).toBeNull();
  });
});
