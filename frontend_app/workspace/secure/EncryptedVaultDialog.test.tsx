// @vitest-environment jsdom
import { cleanup, fireEvent, render, screen } from '@testing-library/react';
import { afterEach, describe, expect, it, vi } from 'vitest';
import type { PublicationRecord } from '../../publishing/publicationTypes';
import type { AttachmentRecord, ShareRecord } from '../../storage/records';
import { EncryptedVaultDialog } from './EncryptedVaultDialog';
import { fileBadge } from './FilesTab';
import { publicationLine, recordEmbedCode } from './PublishTab';
import type { EncryptedVaultDialogProps } from './securePanelTypes';

afterEach(cleanup);

const file = (id: string, name: string, status = 'available', node_id: string | null = null): AttachmentRecord => ({
  id,
  name,
  content_type: 'text/plain',
  size_bytes: 2048,
  node_id,
  status,
  uploaded_at: '2026-01-01T10:00:00Z',
  encryption_meta: {},
});

const share = (id: string, revoked: boolean): ShareRecord => ({
  id,
  name: `${id}.qlsshare`,
  scope: 'map',
  revoked,
  status: revoked ? 'revoked' : 'available',
  created_at: '2026-01-01T10:00:00Z',
  expires_at: null,
  passphrase_hint: null,
  share_url: `https://x.example/shared/${id}`,
  size_bytes: 500,
});

const record: PublicationRecord = {
  status: 'available',
  title: 'Garden',
  published_at: null,
  size_bytes: 3000,
  attachment_count: 0,
  public_url: 'https://x.example/p/1',
  embed_url: 'https://x.example/embed/a"b',
  include_attachments: false,
  branding_mode: 'none',
};

function dialog(overrides: Partial<EncryptedVaultDialogProps> = {}) {
  const props: EncryptedVaultDialogProps = {
    open: true,
    initialTab: 'attachments',
    attachments: [file('1', 'a.png'), file('2', 'README'), file('3', 'c.pdf', 'pending')],
    shares: [share('s1', false), share('s2', true)],
    selectedNodeId: null,
    nodeOptions: [{ id: 'n1', label: 'Seeds' }],
    loading: false,
    error: '',
    uploadState: { busy: false, label: '' },
    shareBusy: false,
    publication: null,
    publishBusy: false,
    canHideBranding: true,
    canUseCustomBranding: true,
    accountBrand: { has_logo: false, tagline: null },
    onClose: vi.fn(),
    onRefresh: vi.fn(),
    onUploadFiles: vi.fn(),
    onDownloadAttachment: vi.fn(),
    onDeleteAttachment: vi.fn(),
    onAssignAttachmentNode: vi.fn(),
    onCreateShare: vi.fn(),
    onCopyShareUrl: vi.fn(),
    onRevokeShare: vi.fn(),
    onPublish: vi.fn(),
    onUnpublish: vi.fn(),
    onCopyText: vi.fn(),
    ...overrides,
  };
  const view = render(<EncryptedVaultDialog {...props} />);
  return { props, ...view };
}

describe('EncryptedVaultDialog', () => {
  it('counts available files and live shares, and lists every file', () => {
    dialog();
    expect(screen.getByText('2 files · 1 active share · Vault root')).toBeTruthy();
    expect(screen.getByText('2 encrypted files')).toBeTruthy();
    expect(document.querySelectorAll('[data-file-id]')).toHaveLength(3);
  });

  it('lists a sealed file with the size of the file it holds', () => {
    const sealed = { ...file('1', 'notes.txt'), size_bytes: 44, encrypted: true };
    const plain = { ...file('2', 'copy.txt'), size_bytes: 44, encrypted: false };
    dialog({ attachments: [sealed, plain] });
    const sizeOf = (id: string) => document.querySelector(`[data-file-id="${id}"]`)!.textContent;
    expect(sizeOf('1')).toContain('16 B');
    expect(sizeOf('2')).toContain('44 B');
  });

  it('sends no node for "Vault root" and the node id otherwise', () => {
    const { props } = dialog({ selectedNodeId: 'n1' });
    expect(screen.getByText('New files attach to Seeds')).toBeTruthy();
    const chooser = screen.getByLabelText('Node of a.png');
    fireEvent.change(chooser, { target: { value: 'n1' } });
    fireEvent.change(chooser, { target: { value: '' } });
    expect(props.onAssignAttachmentNode).toHaveBeenNthCalledWith(1, props.attachments[0], 'n1');
    expect(props.onAssignAttachmentNode).toHaveBeenNthCalledWith(2, props.attachments[0], null);
  });

  it('closes on a click outside the panel only', () => {
    const { props } = dialog();
    fireEvent.mouseDown(screen.getByRole('dialog'));
    expect(props.onClose).not.toHaveBeenCalled();
    fireEvent.mouseDown(document.querySelector('.secure-overlay')!);
    expect(props.onClose).toHaveBeenCalledTimes(1);
  });

  it('keeps Publish disabled until the acknowledgement, and the custom brand off without a brand', () => {
    const { props } = dialog({ initialTab: 'publish' });
    const publish = screen.getByRole('button', { name: 'Publish' }) as HTMLButtonElement;
    expect(publish.disabled).toBe(true);
    expect((screen.getByDisplayValue('custom') as HTMLInputElement).disabled).toBe(true);
    expect(screen.getByText('Set one in Settings → Brand first.')).toBeTruthy();
    fireEvent.click(screen.getByLabelText(/I understand this map/));
    fireEvent.click(publish);
    expect(props.onPublish).toHaveBeenCalledWith({ includeAttachments: true, brandingMode: 'quorrelstead' });
  });

  it('republishes with the record’s choices and needs no acknowledgement once published', () => {
    const { props } = dialog({ initialTab: 'publish', publication: record });
    fireEvent.click(screen.getByRole('button', { name: 'Republish — overwrites the public copy' }));
    expect(props.onPublish).toHaveBeenCalledWith({ includeAttachments: false, brandingMode: 'none' });
    expect(screen.queryByLabelText(/I understand this map/)).toBeNull();
  });

  it('shows revoked shares grey and without Revoke', () => {
    dialog({ initialTab: 'shares' });
    const revoked = document.querySelector('[data-share-id="s2"]')!;
    expect(revoked.querySelector('.secure-status')!.textContent).toBe('revoked');
    expect(revoked.textContent).not.toContain('Revoke');
    expect(revoked.textContent).toContain('Expires No expiry');
  });

  it('keeps the share form when the panel is closed and opened again', () => {
    const { props, rerender } = dialog({ initialTab: 'shares' });
    fireEvent.click(screen.getByRole('button', { name: 'Generate' }));
    const generated = (screen.getByPlaceholderText('At least 12 characters') as HTMLInputElement).value;
    expect(generated).toMatch(/^.{5}-.{5}-.{5}-.{5}$/);
    rerender(<EncryptedVaultDialog {...props} open={false} />);
    rerender(<EncryptedVaultDialog {...props} open />);
    expect((screen.getByPlaceholderText('At least 12 characters') as HTMLInputElement).value).toBe(generated);
    expect((screen.getByPlaceholderText('Repeat passphrase') as HTMLInputElement).type).toBe('text');
  });
});

describe('secure panel texts', () => {
  it.each([
    ['photo.JPG', 'JPG', '#10b981'],
    ['README', 'README', '#64748b'],
    ['archive.tar.gz', 'GZ', '#f59e0b'],
    ['report.pdf', 'PDF', '#ef4444'],
  ])('badge of %s', (name, text, colour) => {
    expect(fileBadge(name)).toEqual({ text, colour });
  });

  it('reads the publication line without a file count of 0', () => {
    expect(publicationLine(record)).toBe('Published · 3 KB');
    expect(publicationLine({ ...record, status: 'pending', attachment_count: 1 })).toBe('Publishing… · 3 KB · 1 file');
  });

  it('escapes the embed address of the record', () => {
    const frame = new DOMParser().parseFromString(recordEmbedCode(record.embed_url), 'text/html').querySelectorAll('iframe');
    expect(frame).toHaveLength(1);
    expect(frame[0].getAttribute('src')).toBe('https://x.example/embed/a"b');
    expect(frame[0].getAttributeNames()).toEqual(['src', 'width', 'height', 'style', 'loading', 'allowfullscreen']);
  });
});
