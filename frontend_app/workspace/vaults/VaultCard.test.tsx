// @vitest-environment jsdom
import { cleanup, fireEvent, render, screen, within } from '@testing-library/react';
import { afterEach, describe, expect, it, vi } from 'vitest';
import type { VaultRecord } from '../../storage/records';
import { VaultCard } from './VaultCard';
import { sameCardInputs, type VaultCardProps, type VaultPreviewState } from './vaultCardProps';
import { makeVaultDraft } from './vaultDrafts';
import { VaultTableRow } from './VaultTableRow';

afterEach(cleanup);

const map = (fields: Partial<VaultRecord> = {}, note = '') =>
  makeVaultDraft({ id: 'v1', title_encrypted: '', created_at: '', updated_at: '2025-03-01T10:00:00Z', ...fields }, 'Garden', note, null, '#123456');
const summary = { format: 'tree' as const, image_data_url: 'blob:picture', updated_at: 'u', nodeCount: 3, noteCount: 2, attachmentCount: 0, saved_at: 's' };

function props(overrides: Partial<VaultCardProps> = {}): VaultCardProps {
  const callbacks = Object.fromEntries(
    ['onNavigate', 'onStartRename', 'onRenameValueChange', 'onRenameConfirm', 'onRenameCancel', 'onOpenHistory', 'onOpenShares', 'onDeleteRequest', 'onSetDraftColor', 'onSetDraftNote', 'onSetDraftLabels', 'onSetDraftMaxVersions', 'onUpdateUserLabelColor', 'onAddUserLabel', 'onSaveMeta'].map((name) => [name, vi.fn()]),
  );
  return {
    ...(callbacks as unknown as VaultCardProps),
    map: map(),
    usage: undefined,
    isLocalMode: false,
    renamingId: null,
    renameValue: '',
    renaming: false,
    userLabels: [],
    activeShareCount: 0,
    previewState: undefined,
    previewPanelStyle: {},
    previewOverlayStyle: {},
    previewOverlayBadgeStyle: {},
    ...overrides,
  };
}

const actionTitles = () => [...document.querySelectorAll('[data-tour="vault-actions"] button')].map((button) => button.getAttribute('title'));

describe('vault card', () => {
  it.each([
    ['a map in service mode', {}, false, ['Rename vault', 'Share exports', 'Version history', 'Delete vault']],
    ['a board in service mode', { vault_labels: ['__board__'] }, false, ['Rename vault', 'Delete vault']],
    ['a map in local mode', {}, true, ['Rename vault', 'Delete vault']],
  ])('actions of %s', (_case, fields, local, titles) => {
    render(<VaultCard {...props({ map: map(fields), isLocalMode: local })} />);
    expect(actionTitles()).toEqual(titles);
    expect(screen.queryByText('Max versions kept')).toBe(local ? null : screen.getByText('Max versions kept'));
  });

  it('opens a board at its board path and shows no chip for the board label', () => {
    const p = props({ map: map({ vault_labels: ['__board__', 'case'] }) });
    render(<VaultCard {...p} />);
    fireEvent.click(screen.getByText('Garden'));
    expect(p.onNavigate).toHaveBeenCalledWith('/boards/v1');
    expect(screen.queryByText('__board__')).toBeNull();
    expect(screen.getByText('case')).toBeTruthy();
  });

  it('renames: Enter confirms, Escape cancels, OK waits for text and shows "..." while running', () => {
    const p = props({ renamingId: 'v1', renameValue: ' ' });
    const { rerender } = render(<VaultCard {...p} />);
    const field = screen.getByLabelText('New title');
    expect(document.activeElement).toBe(field);
    expect((screen.getByRole('button', { name: 'OK' }) as HTMLButtonElement).disabled).toBe(true);
    rerender(<VaultCard {...p} renameValue="Orchard" />);
    fireEvent.keyDown(field, { key: 'Enter' });
    expect(p.onRenameConfirm).toHaveBeenCalledWith('v1');
    fireEvent.keyDown(field, { key: 'Escape' });
    expect(p.onRenameCancel).toHaveBeenCalled();
    rerender(<VaultCard {...p} renameValue="Orchard" renaming />);
    expect(screen.getByRole('button', { name: '...' })).toBeTruthy();
  });

  it('shows "Unsaved settings" and "Save settings" only while drafts differ, and takes the note on blur', () => {
    const p = props();
    const { rerender } = render(<VaultCard {...p} />);
    expect(screen.queryByText('Unsaved settings')).toBeNull();
    expect(screen.queryByTitle('Save settings')).toBeNull();
    const note = screen.getByPlaceholderText('Optional note for this vault');
    fireEvent.change(note, { target: { value: 'water daily' } });
    expect(p.onSetDraftNote).not.toHaveBeenCalled();
    fireEvent.blur(note);
    expect(p.onSetDraftNote).toHaveBeenCalledWith('v1', 'water daily');

    const edited = { ...p.map, draftNote: 'water daily' };
    rerender(<VaultCard {...p} map={edited} />);
    expect(screen.getByText('Unsaved settings')).toBeTruthy();
    fireEvent.click(screen.getByTitle('Save settings'));
    expect(p.onSaveMeta).toHaveBeenCalledWith(edited);
    rerender(<VaultCard {...p} map={{ ...edited, metaSaving: true }} />);
    expect((screen.getByTitle('Save settings') as HTMLButtonElement).disabled).toBe(true);
  });

  it('adds labels lower-cased, ignores one already there, and removes chips', () => {
    const p = props({ map: map({ vault_labels: ['__board__', 'home'] }), userLabels: [{ name: 'home', color: '#ff0000' }] });
    render(<VaultCard {...p} />);
    const field = screen.getByPlaceholderText('Add label…');
    fireEvent.change(field, { target: { value: ' HOME ' } });
    fireEvent.keyDown(field, { key: 'Enter' });
    expect(p.onAddUserLabel).not.toHaveBeenCalled();
    fireEvent.change(field, { target: { value: ' Urgent ' } });
    fireEvent.click(screen.getByRole('button', { name: 'Add' }));
    expect(p.onAddUserLabel).toHaveBeenCalledWith('urgent', '#7c3aed');
    expect(p.onSetDraftLabels).toHaveBeenCalledWith('v1', ['__board__', 'home', 'urgent']);
    expect((field as HTMLInputElement).value).toBe('');
    fireEvent.click(screen.getByLabelText('Remove label home'));
    expect(p.onSetDraftLabels).toHaveBeenLastCalledWith('v1', ['__board__']);
  });

  it.each([
    ['no preview yet', undefined, 0, 'Open to preview', 'Open and save this vault to create its encrypted screenshot preview.'],
    ['a failed preview', { loading: false, error: 'boom' }, 0, 'Unavailable', 'Preview unavailable for this vault yet.'],
    ['a picture', { loading: false, summary }, 0, '3 nodes', 'tree screenshot | 2 notes'],
    ['a picture of a shared vault', { loading: false, summary }, 1, '3 nodes', 'Blurred for shared vaults'],
  ] as Array<[string, VaultPreviewState | undefined, number, string, string]>)('preview panel with %s', (_case, state, shares, header, text) => {
    render(<VaultCard {...props({ previewState: state, activeShareCount: shares })} />);
    const panel = within(document.querySelector('.vault-preview') as HTMLElement);
    expect(panel.getByText(header)).toBeTruthy();
    expect(panel.getByText(text)).toBeTruthy();
    const picture = document.querySelector('.vault-preview img') as HTMLImageElement | null;
    if (state?.summary) expect(picture?.getAttribute('alt')).toBe('Preview of Garden');
    expect(picture?.style.filter ?? '').toBe(shares > 0 ? 'blur(6px)' : '');
  });
});

describe('vault table row', () => {
  const renderRow = (overrides: Partial<VaultCardProps>) =>
    render(
      <div role="table">
        <VaultTableRow {...props(overrides)} />
      </div>,
    );

  it('shows labels and the note in a card while the pointer is over the name', () => {
    renderRow({ map: map({ vault_labels: ['__imported__', 'work'] }, 'remember this') });
    const name = screen.getByText('Garden').closest('[role="cell"]')!;
    expect(screen.queryByRole('tooltip')).toBeNull();
    fireEvent.mouseEnter(name);
    const card = within(screen.getByRole('tooltip'));
    expect(card.getByText('Labels')).toBeTruthy();
    expect(card.getByText('remember this')).toBeTruthy();
    expect(card.queryByText('__imported__')).toBeNull();
    fireEvent.mouseLeave(name);
    expect(screen.queryByRole('tooltip')).toBeNull();
  });

  it('shows no card for a row without labels or note, and a tinted box without a picture', () => {
    renderRow({});
    fireEvent.mouseEnter(screen.getByText('Garden').closest('[role="cell"]')!);
    expect(screen.queryByRole('tooltip')).toBeNull();
    expect(screen.getByTitle('Open Garden').querySelector('img')).toBeNull();
    expect(screen.getByText('—')).toBeTruthy();
  });

  it('draws the picture blurred for a shared vault and counts nodes and versions', () => {
    renderRow({ previewState: { loading: false, summary }, activeShareCount: 2, usage: { id: 'v1', version_count: 4, total_bytes: 1 } });
    expect((screen.getByTitle('Open Garden').querySelector('img') as HTMLImageElement).style.filter).toBe('blur(3px)');
    expect(screen.getByText('3 nodes · 4 ver')).toBeTruthy();
  });
});

describe('redrawing cards', () => {
  const base = props({ renamingId: 'other' });
  it.each([
    ['nothing changed', {}, true],
    ['another row starts renaming', { renamingId: 'v2' }, false],
    ['typing in another row', { renameValue: 'x' }, true],
    ['a new preview state', { previewState: { loading: true } }, false],
    ['a new style object', { previewPanelStyle: {} }, false],
  ])('%s: kept is %s', (_case, change, kept) => {
    expect(sameCardInputs(base, { ...base, ...change })).toBe(kept);
  });

  it('a row in rename mode redraws for its typing', () => {
    const renaming = props({ renamingId: 'v1', renameValue: 'a' });
    expect(sameCardInputs(renaming, { ...renaming, renameValue: 'ab' })).toBe(false);
    expect(sameCardInputs(renaming, { ...renaming, onNavigate: vi.fn() })).toBe(true);
  });
});
