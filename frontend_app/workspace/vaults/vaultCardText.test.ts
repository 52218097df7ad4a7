import { describe, expect, it } from 'vitest';
import type { VaultRecord } from '../../storage/records';
import { nodeCountText, previewCaption, vaultBadges, vaultStatsLine } from './vaultCardText';
import { makeVaultDraft, vaultCardFlags, type VaultListItem } from './vaultDrafts';
import { settingsUpdate } from './vaultSettingsUpdate';

const item = (fields: Partial<VaultRecord> = {}, note = ''): VaultListItem =>
  makeVaultDraft({ id: 'v', title_encrypted: '', created_at: '', updated_at: '', ...fields }, 'T', note, null, fields.vault_color ?? '#334155');

describe('card texts', () => {
  it.each([
    ['private, no shares', {}, 0, []],
    ['private with one live share', {}, 1, ['1 live share']],
    ['private with three live shares', {}, 3, ['3 live shares']],
    ['shared without live shares', { vault_sharing_mode: 'shared' }, 0, ['Shared vault']],
    ['published and re-encrypted', { vault_sharing_mode: 'published', vault_encryption_mode: 're-encrypted' }, 2, ['Published publicly', 'Differently encrypted']],
  ])('badges: %s', (_case, fields, shares, badges) => {
    const row = item(fields);
    expect(vaultBadges(row, vaultCardFlags(row, shares), shares)).toEqual(badges);
  });

  it.each([
    ['no usage, service', undefined, false, '0 stored versions · 0 B total · max kept 50'],
    ['one version, local', { version_count: 1, total_bytes: 2048 }, true, '1 stored versions · 2.0 KB total'],
    ['one file', { version_count: 2, total_bytes: 3000, attachment_count: 1, attachment_bytes: 1000 }, false, '2 stored versions · 1 file · 2.9 KB total incl. 1000 B files · max kept 50'],
    ['files', { version_count: 2, total_bytes: 10, attachment_count: 3 }, true, '2 stored versions · 3 files · 10 B total'],
  ])('stats line: %s', (_case, usage, local, line) => {
    expect(vaultStatsLine(item(), usage, local)).toBe(line);
  });

  it('preview header and caption', () => {
    expect(nodeCountText({ nodeCount: 1 })).toBe('1 node');
    expect(nodeCountText({ nodeCount: 12 })).toBe('12 nodes');
    expect(previewCaption({ format: 'tree', noteCount: 0, attachmentCount: 0 })).toBe('tree screenshot');
    expect(previewCaption({ format: 'tree', noteCount: 2, attachmentCount: 1 })).toBe('tree screenshot | 2 notes | 1 files');
  });
});

describe('saving card settings', () => {
  const seal = async (note: string) => `sealed(${note})`;

  it('sends only what changed, never the sharing or encryption mode', async () => {
    const row = { ...item({ vault_color: '#112233', vault_sharing_mode: 'published', vault_labels: ['__board__'], max_versions: 5 }, 'old'), draftColor: '#445566' };
    const { update, saved } = await settingsUpdate(row, false, seal);
    expect(update).toEqual({ vault_color: '#445566' });
    expect(saved).toMatchObject({ vault_color: '#445566', vault_labels: ['__board__'], max_versions: 5 });
  });

  it.each([
    ['a cleared note goes as the empty text', { draftNote: '' }, { vault_note_encrypted: '' }],
    ['a blank note clears it too', { draftNote: '   ' }, { vault_note_encrypted: '' }],
    ['a new note is sealed as typed', { draftNote: ' hi ' }, { vault_note_encrypted: 'sealed( hi )' }],
    ['max versions 0 is kept as 1', { draftMaxVersions: 0 }, { max_versions: 1 }],
    ['labels keep the reserved ones', { draftLabels: ['__board__', 'Urgent', 'urgent '] }, { vault_labels: ['__board__', 'urgent'] }],
  ])('%s', async (_case, edit, expected) => {
    const row = { ...item({ vault_labels: ['__board__'], max_versions: 50 }, 'old'), ...edit };
    expect((await settingsUpdate(row, false, seal)).update).toEqual(expected);
  });

  it('a local profile sends neither colour, labels nor max versions', async () => {
    const row = { ...item({}, 'n'), draftColor: '#000000', draftLabels: ['x'], draftMaxVersions: 3, draftNote: 'm' };
    expect((await settingsUpdate(row, true, seal)).update).toEqual({ vault_note_encrypted: 'sealed(m)' });
  });
});
