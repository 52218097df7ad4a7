// @vitest-environment jsdom
import { act, renderHook, waitFor } from '@testing-library/react';
import { beforeEach, describe, expect, it, vi } from 'vitest';
import { useAuthStore } from '../../app/stores/authStore';
import type { SaveExportResult } from '../../formats/saveExportFile';
import type { AttachmentRecord } from '../../storage/records';
import { normalizeNode, ROOT_ID, type MapDocument } from '../document';
import { n } from './core/operations/testTrees';
import { nodeOptionsOf, useSecurePanel } from './useSecurePanel';

const saving = vi.hoisted(() => ({ answer: vi.fn<() => Promise<SaveExportResult>>() }));
vi.mock('../../formats/saveExportFile', () => ({ saveExportFile: () => saving.answer() }));
vi.mock('../../storage/vaultApi', () => ({
  vaultApi: { listAttachments: async () => [], listShares: async () => [] },
}));
vi.mock('../../publishing/publicationApi', () => ({
  publicationApi: { get: async () => null, getBrand: async () => null },
}));
vi.mock('../files', async (original) => ({
  ...(await original<typeof import('../files')>()),
  fetchVaultFile: async () => ({ bytes: new Uint8Array([1, 2, 3]), name: 'seeds.txt', contentType: 'text/plain' }),
}));

const file = { id: 'f1', name: 'seeds.txt', content_type: 'text/plain' } as AttachmentRecord;

function renderPanel() {
  const vaultFiles = { records: [], byNode: new Map(), adoptRecords: vi.fn() } as unknown as Parameters<typeof useSecurePanel>[0]['vaultFiles'];
  return renderHook(() =>
    useSecurePanel({
      vaultId: 'v1',
      local: false,
      vaultFiles,
      currentDocument: () => null,
      currentTitle: () => 'Seeds',
      selectedNodeId: null,
      requestedTab: null,
      showStatus: () => {},
    }),
  );
}

beforeEach(() => {
  useAuthStore.getState().setSessionKeys({ masterKey: new Uint8Array(32) } as never);
});

describe('downloading a vault file from the panel', () => {
  it.each([
    { name: 'a file saved through the desktop dialog names where it went', result: { status: 'saved', path: '/home/u/seeds.txt' }, notice: 'Saved — /home/u/seeds.txt', error: '' },
    { name: 'a cancelled dialog says nothing', result: { status: 'cancelled' }, notice: '', error: '' },
    { name: 'a browser download says nothing', result: { status: 'downloaded' }, notice: '', error: '' },
  ] as const)('$name', async ({ result, notice, error }) => {
    saving.answer.mockResolvedValue(result);
    const panel = renderPanel();
    await act(async () => panel.result.current.dialogProps.onDownloadAttachment(file));
    await waitFor(() => expect(saving.answer).toHaveBeenCalled());
    await act(async () => {});
    expect(panel.result.current.dialogProps.notice).toBe(notice);
    expect(panel.result.current.dialogProps.error).toBe(error);
  });

  it('a file the shell could not write is a failure, not a notice', async () => {
    saving.answer.mockRejectedValue('could not write /ro/seeds.txt: Permission denied');
    const panel = renderPanel();
    await act(async () => panel.result.current.dialogProps.onDownloadAttachment(file));
    await waitFor(() => expect(panel.result.current.dialogProps.error).toBe('Failed to download attachment'));
    expect(panel.result.current.dialogProps.notice).toBe('');
  });
});

describe('the secure panel\'s node choices', () => {
  it('name each node but the root by the text the map shows, without the lines that record its files', () => {
    const attached = '[Attachment: plan.pdf](attachment://f1)';
    const document: MapDocument = {
      version: 'tree',
      root: normalizeNode(
        n(ROOT_ID, [
          n('plain', { text: '  Harbour  ' }),
          n('withFile', { text: `Cranes\n${attached}` }),
          n('onlyFile', { text: attached }),
          n('twoLines', { text: `Berth\n${attached}\nnorth side` }),
          n('blank', { text: '' }),
        ]),
      ),
    };
    expect(nodeOptionsOf(document)).toEqual([
      { id: 'plain', label: 'Harbour' },
      { id: 'withFile', label: 'Cranes' },
      { id: 'onlyFile', label: 'Untitled node' },
      { id: 'twoLines', label: 'Berth\nnorth side' },
      { id: 'blank', label: 'Untitled node' },
    ]);
  });
});
