import { describe, expect, it } from 'vitest';
import type { VaultRecord } from '../../storage/records';
import {
  draftsDiffer,
  isReservedLabel,
  makeVaultDraft,
  maxVersionsOf,
  normalizeEncryptionMode,
  normalizeSharingMode,
  normalizeVaultColor,
  normalizeVaultLabels,
  vaultCardFlags,
  withoutReservedLabels,
} from './vaultDrafts';

const record = (fields: Partial<VaultRecord> = {}): VaultRecord => ({ id: 'v1', title_encrypted: '', created_at: '', updated_at: '', ...fields });

describe('normalisers', () => {
  it.each([
    ['#A1B2C3', '#A1B2C3'],
    ['#00ff00', '#00ff00'],
    [' #00ff00 ', '#334155'],
    ['#abcde', '#334155'],
    ['red', '#334155'],
    [42, '#334155'],
    [undefined, '#334155'],
  ])('colour %j shows as %j', (value, expected) => {
    expect(normalizeVaultColor(value)).toBe(expected);
  });

  it.each([
    ['shared', 'shared', 're-encrypted', 're-encrypted'],
    ['published', 'published', 'standard', 'standard'],
    ['Shared', 'private', 'RE-ENCRYPTED', 'standard'],
    [undefined, 'private', null, 'standard'],
  ])('sharing %j is %s, encryption %j is %s', (sharing, sharingOut, encryption, encryptionOut) => {
    expect(normalizeSharingMode(sharing)).toBe(sharingOut);
    expect(normalizeEncryptionMode(encryption)).toBe(encryptionOut);
  });

  it.each([
    ['one word in two spellings, a number and an empty text', ['Urgent', ' URGENT ', 7, ''], ['urgent']],
    ['first-seen order', ['b', 'A', 'a', 'B', 'c'], ['b', 'a', 'c']],
    ['not a list', 'urgent', []],
  ])('labels: %s', (_case, labels, expected) => {
    expect(normalizeVaultLabels(labels)).toEqual(expected);
  });

  it('reserves exactly the board and import labels', () => {
    expect(['__board__', '__imported__', '__other__', 'board'].map(isReservedLabel)).toEqual([true, true, false, false]);
    expect(withoutReservedLabels(['x', '__board__', 'y', '__imported__'])).toEqual(['x', 'y']);
    expect(withoutReservedLabels(undefined)).toEqual([]);
  });

  it.each([
    [0, 1],
    [-4, 1],
    [NaN, 1],
    ['', 1],
    [7.9, 7],
    ['12', 12],
  ])('max versions %j is kept as %i', (draft, stored) => {
    expect(maxVersionsOf(draft)).toBe(stored);
  });
});

describe('drafts', () => {
  it('starts from the record: stored labels first, else local ones; max versions 50 when absent', () => {
    const fromRecord = makeVaultDraft(record({ vault_labels: ['Work', 'work'], max_versions: 0, vault_sharing_mode: 'odd' }), 'T', 'n', ['local'], '#112233');
    expect(fromRecord).toMatchObject({ title: 'T', vaultNote: 'n', draftNote: 'n', draftLabels: ['work'], draftColor: '#112233', draftMaxVersions: 1, draftSharingMode: 'private', draftEncryptionMode: 'standard', metaSaving: false });
    const fromLocal = makeVaultDraft(record(), null, '', ['Local'], '#112233');
    expect(fromLocal).toMatchObject({ draftLabels: ['local'], draftMaxVersions: 50 });
  });

  it.each([
    ['nothing edited', {}, false, false],
    ['a note', { draftNote: 'x' }, false, true],
    ['a colour', { draftColor: '#000000' }, false, true],
    ['a label', { draftLabels: ['__board__', 'new'] }, false, true],
    ['max versions outside local mode', { draftMaxVersions: 3 }, false, true],
    ['max versions in local mode', { draftMaxVersions: 3 }, true, false],
  ])('%s: unsaved is %s', (_case, edit, local, unsaved) => {
    const item = makeVaultDraft(record({ vault_labels: ['__board__'], vault_color: '#123456' }), 'T', '', null, '#123456');
    expect(draftsDiffer({ ...item, ...edit }, local)).toBe(unsaved);
  });
});

describe('card flags', () => {
  it.each([
    ['a board', { vault_labels: ['__board__'] }, 0, { isBoard: true, path: '/boards/a%2Fb', isShared: false, blurPreview: false }],
    ['one live share on a private vault', {}, 1, { isBoard: false, path: '/vaults/a%2Fb', isShared: true, isPublished: false, blurPreview: true }],
    ['a shared vault without live shares', { vault_sharing_mode: 'shared' }, 0, { isShared: true, blurPreview: true }],
    ['a published vault', { vault_sharing_mode: 'published' }, 2, { isPublished: true, isShared: true, blurPreview: false }],
  ])('%s', (_case, fields, shares, expected) => {
    expect(vaultCardFlags(record({ id: 'a/b', ...fields }), shares)).toMatchObject(expected);
  });
});
