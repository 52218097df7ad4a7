// @vitest-environment jsdom
import { afterEach, beforeEach, describe, expect, it, vi } from 'vitest';
import { ApiError } from '../app/api/client';
import { useAuthStore } from '../app/stores/authStore';
import { mindmapsApi } from './mindmapsApi';
import { vaultApi } from './vaultApi';
import { recordFetch } from './testing/recordFetch';

const envelope = { title_encrypted: 'VA==', eph_classical_public: 'RQ==', eph_pq_ciphertext: 'UA==', wrapped_dek: 'Vw==' };
const meta = { format: 'quillmoss-attachment-v1', wrapped_key_b64: 'Sw==' };
const done = { version_id: 'v 1/2', checksum_sha256: 'ab'.repeat(32) };

beforeEach(() => useAuthStore.getState().setTokens('access-1', 'refresh-1', 'ada'));
afterEach(() => {
  vi.unstubAllGlobals();
  useAuthStore.getState().logout();
});

describe('vault and file calls reach the service as the contract says', () => {
  const cases: [string, () => Promise<unknown>, string, string, unknown][] = [
    ['list', () => mindmapsApi.list(), 'GET', '/api/mindmaps', undefined],
    ['get', () => mindmapsApi.get('v/1'), 'GET', '/api/mindmaps/v%2F1', undefined],
    ['create', () => mindmapsApi.create({ ...envelope, extra: 1 } as never), 'POST', '/api/mindmaps', envelope],
    ['update', () => mindmapsApi.update('v1', envelope), 'PUT', '/api/mindmaps/v1', envelope],
    ['delete', () => mindmapsApi.delete('v1'), 'DELETE', '/api/mindmaps/v1', undefined],
    ['downloadBlob', () => mindmapsApi.downloadBlob('v1'), 'GET', '/api/mindmaps/v1/blob', undefined],
    ['downloadBlob of a version', () => mindmapsApi.downloadBlob('v1', 'a b/c'), 'GET', '/api/mindmaps/v1/blob?version_id=a%20b%2Fc', undefined],
    ['getStorage', () => mindmapsApi.getStorage(), 'GET', '/api/mindmaps/my/storage', undefined],
    ['updateMeta', () => mindmapsApi.updateMeta('v1', { vault_color: '#112233' }), 'PUT', '/api/mindmaps/v1/meta', { vault_color: '#112233' }],
    ['listVersions', () => mindmapsApi.listVersions('v1'), 'GET', '/api/mindmaps/v1/versions', undefined],
    ['deleteVersion', () => mindmapsApi.deleteVersion('v1', 'a b/c'), 'DELETE', '/api/mindmaps/v1/versions/a%20b%2Fc', undefined],
    ['listAttachments', () => vaultApi.listAttachments('v1'), 'GET', '/api/mindmaps/v1/attachments', undefined],
    [
      'initAttachment on a node',
      () => vaultApi.initAttachment('v1', { name: 'a.png', content_type: 'image/png', size: 40, node_id: 'n1', encryption_meta: meta }),
      'POST',
      '/api/mindmaps/v1/attachments/init',
      { name: 'a.png', content_type: 'image/png', size: 40, node_id: 'n1', encrypted: true, encryption_meta: meta },
    ],
    [
      'initAttachment at the vault root',
      () => vaultApi.initAttachment('v1', { name: 'a', content_type: 'text/plain', size: 29, encryption_meta: meta }),
      'POST',
      '/api/mindmaps/v1/attachments/init',
      { name: 'a', content_type: 'text/plain', size: 29, encrypted: true, encryption_meta: meta },
    ],
    ['completeAttachment', () => vaultApi.completeAttachment('v1', 'a/1', done), 'POST', '/api/mindmaps/v1/attachments/a%2F1/complete', done],
    ['copyAttachment', () => vaultApi.copyAttachment('v1', 'a1', 'n2'), 'POST', '/api/mindmaps/v1/attachments/a1/copy', { node_id: 'n2' }],
    ['getAttachmentDownload', () => vaultApi.getAttachmentDownload('v1', 'a1'), 'GET', '/api/mindmaps/v1/attachments/a1/download', undefined],
    ['updateAttachmentNode', () => vaultApi.updateAttachmentNode('v1', 'a1', 'n3'), 'PATCH', '/api/mindmaps/v1/attachments/a1', { node_id: 'n3' }],
    ['updateAttachmentNode to the root', () => vaultApi.updateAttachmentNode('v1', 'a1'), 'PATCH', '/api/mindmaps/v1/attachments/a1', {}],
    ['deleteAttachment', () => vaultApi.deleteAttachment('v1', 'a1'), 'DELETE', '/api/mindmaps/v1/attachments/a1', undefined],
    ['listShares', () => vaultApi.listShares('v1'), 'GET', '/api/mindmaps/v1/shares', undefined],
    ['completeShareUpload', () => vaultApi.completeShareUpload('v1', 's1', done), 'POST', '/api/mindmaps/v1/shares/s1/complete', done],
    ['revokeShare', () => vaultApi.revokeShare('v1', 's 1'), 'POST', '/api/mindmaps/v1/shares/s%201/revoke', {}],
    [
      'initShareAttachment',
      () =>
        vaultApi.initShareAttachment('v1', 's1', {
          name: 'a.pdf',
          content_type: 'application/pdf',
          size: 128,
          node_id: 'n1',
          source_attachment_id: 'a1',
          encryption_meta: { format: 'quillmoss-share-v1' },
        }),
      'POST',
      '/api/mindmaps/v1/shares/s1/attachments',
      { name: 'a.pdf', content_type: 'application/pdf', size: 128, node_id: 'n1', source_attachment_id: 'a1', encryption_meta: { format: 'quillmoss-share-v1' } },
    ],
    [
      'completeShareAttachment',
      () => vaultApi.completeShareAttachment('v1', 's1', 'a?1', done),
      'POST',
      '/api/mindmaps/v1/shares/s1/attachments/a%3F1/complete',
      done,
    ],
  ];

  it.each(cases)('%s', async (_name, call, method, path, body) => {
    const requests = recordFetch();
    await call();
    expect(requests).toHaveLength(1);
    const [request] = requests;
    expect([request!.method, request!.url]).toEqual([method, path]);
    expect(request!.body).toEqual(body);
    expect(request!.headers.get('Authorization')).toBe('Bearer access-1');
  });

  it('uploads a blob as raw bytes with the octet-stream type', async () => {
    const requests = recordFetch();
    await mindmapsApi.uploadBlob('v1', Uint8Array.of(0, 127, 255));
    const [request] = requests;
    expect([request!.method, request!.url]).toEqual(['POST', '/api/mindmaps/v1/upload']);
    expect(request!.headers.get('Content-Type')).toBe('application/octet-stream');
    expect(new Uint8Array(request!.body as Uint8Array)).toEqual(Uint8Array.of(0, 127, 255));
  });

  it('hands back the blob bytes as they arrive', async () => {
    recordFetch(() => ({ bytes: Uint8Array.of(9, 8, 7) }));
    expect(await mindmapsApi.downloadBlob('v1')).toEqual(Uint8Array.of(9, 8, 7));
  });
});

describe('createShare', () => {
  const request = {
    name: 'Plan.qlsshare',
    include_attachments: false,
    content_type: 'application/vnd.quorrelstead.share+json',
    size_bytes: 300,
    encryption_meta: { format: 'quillmoss-share-v1' },
  };
  it.each([
    ['without hint and expiry', {}, {}],
    ['with a blank hint and an empty expiry', { passphrase_hint: '  ', expires_at: '' }, {}],
    ['with both', { passphrase_hint: 'the usual', expires_at: '2030-01-01T00:00:00.000Z' }, { passphrase_hint: 'the usual', expires_at: '2030-01-01T00:00:00.000Z' }],
  ])('%s', async (_name, extra, sent) => {
    const requests = recordFetch();
    await vaultApi.createShare('v1', { ...request, ...extra });
    expect(requests[0]!.url).toBe('/api/mindmaps/v1/shares');
    const { content_type, encryption_meta, include_attachments, name, size_bytes } = request;
    expect(requests[0]!.body).toEqual({ name, scope: 'map', include_attachments, content_type, size_bytes, encryption_meta, ...sent });
  });
});

describe('public share documents', () => {
  it('are fetched from the service root without a token', async () => {
    const requests = recordFetch(() => ({ json: { name: 'x' } }));
    await vaultApi.getPublicShare('s/1');
    await vaultApi.getPublicShareAttachmentDownload('s1', 'a 1');
    expect(requests.map((r) => r.url)).toEqual(['/share/s%2F1', '/share/s1/attachments/a%201/download']);
    expect(requests.every((r) => !r.headers.has('Authorization'))).toBe(true);
  });

  it.each([
    ['a JSON error', () => vaultApi.getPublicShare('s1'), { status: 410, json: { error: 'This share has expired', code: 'gone' } }, 410, 'This share has expired'],
    ['no JSON', () => vaultApi.getPublicShare('s1'), { status: 502, statusText: 'Bad Gateway', text: '<html>' }, 502, 'Failed to load shared vault: 502 Bad Gateway'],
    ['JSON without error', () => vaultApi.getPublicShare('s1'), { status: 404, statusText: 'Not Found', json: {} }, 404, 'Failed to load shared vault: 404 Not Found'],
    [
      'an attachment without JSON',
      () => vaultApi.getPublicShareAttachmentDownload('s1', 'a1'),
      { status: 500, statusText: 'Internal Server Error', text: '' },
      500,
      'Failed to load shared attachment: 500 Internal Server Error',
    ],
  ])('fail with %s', async (_name, call, reply, status, message) => {
    recordFetch(() => reply);
    const failure = await call().catch((e: unknown) => e);
    expect(failure).toBeInstanceOf(ApiError);
    expect([(failure as ApiError).status, (failure as ApiError).message]).toEqual([status, message]);
  });
});
