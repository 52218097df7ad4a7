// @vitest-environment jsdom
import { act, renderHook } from '@testing-library/react';
import { describe, expect, it, vi } from 'vitest';
import type { SaveExportResult } from '../../../formats/saveExportFile';
import type { NodeAttachmentRef } from '../../document';
import type { NodeFileService } from '../nodeFileServices';
import { useAttachmentPreview } from './useAttachmentPreview';

// A file the preview window cannot show goes straight to the user.
const archive = { attachment_id: 'a1', name: 'plans.zip', content_type: 'application/zip' } as NodeAttachmentRef;

describe('a node file handed to the user without a preview', () => {
  it.each([
    { name: 'saved through the desktop dialog: the toast names where it went', open: async (): Promise<SaveExportResult> => ({ status: 'saved', path: '/home/u/plans.zip' }), toast: ['Saved — /home/u/plans.zip', 4000] },
    { name: 'a cancelled dialog: nothing', open: async (): Promise<SaveExportResult> => ({ status: 'cancelled' }), toast: null },
    { name: 'a browser download: nothing', open: async (): Promise<SaveExportResult> => ({ status: 'downloaded' }), toast: null },
    { name: 'the shell could not write it: the failure', open: () => Promise.reject('could not write /ro/plans.zip: Permission denied'), toast: ['Failed to download node attachment', 4000] },
  ])('$name', async ({ open, toast }) => {
    const showToast = vi.fn();
    const files = { open } as unknown as NodeFileService;
    const { result } = renderHook(() => useAttachmentPreview(files, showToast));
    await act(async () => result.current.openAttachmentPreview(archive));
    await act(async () => {});
    expect(showToast.mock.calls).toEqual(toast ? [toast] : []);
    expect(result.current.preview.open).toBe(false);
  });
});
