import { describe, expect, it } from 'vitest';
import type { ShareRecord, VaultRecord } from '../../storage/records';
import { makeVaultDraft, type VaultListItem } from './vaultDrafts';
import { filterRows, formatBytes, readLocalLabels, searchResultLine } from './vaultRows';

const row = (id: string, title: string, labels: string[] = [], note = ''): VaultListItem =>
  makeVaultDraft({ id, title_encrypted: '', created_at: '', updated_at: '', vault_labels: labels } as VaultRecord, title, note, null, '#334155');
const rows = [row('a', 'Garden plan', [], 'tomatoes'), row('b', 'Case file', ['__board__']), row('c', 'Recipes', ['__imported__', 'Food'])];
const shares = new Map<string, ShareRecord[]>([['c', [{} as ShareRecord]]]);

describe('vault list search and filters', () => {
  it.each([
    ['', 'none', ['a', 'b', 'c']],
    ['GARDEN', 'none', ['a']],
    ['tomato', 'none', ['a']],
    ['board', 'none', ['b']],
    ['food', 'none', ['c']],
    ['FOOD ', 'none', ['c']],
    ['nothing', 'none', []],
    ['', 'outgoing', ['c']],
    ['', 'imported', ['c']],
    ['garden', 'imported', []],
  ] as const)('%j with filter %s', (search, filter, ids) => {
    expect(filterRows(rows, search, filter, shares).map((r) => r.id)).toEqual(ids);
  });

  it('searches the note as edited, not as stored', () => {
    const edited = { ...row('d', 'Plain', [], 'old words'), draftNote: 'new words' };
    expect(filterRows([edited], 'new', 'none', shares)).toHaveLength(1);
    expect(filterRows([edited], 'old', 'none', shares)).toHaveLength(0);
  });

  it.each([
    ['', 0, 3, null],
    ['zz', 0, 3, 'No vaults match "zz"'],
    ['a', 2, 3, '2 of 3 vaults'],
    ['a', 1, 1, '1 of 1 vault'],
  ] as const)('result line for %j', (search, shown, total, line) => {
    expect(searchResultLine(search, shown, total)).toBe(line);
  });
});

describe('sizes and local labels', () => {
  it.each([
    [0, '0 B'],
    [1023, '1023 B'],
    [1024, '1.0 KB'],
    [1536, '1.5 KB'],
    [1024 * 1024, '1.00 MB'],
    [5 * 1024 * 1024 * 1024, '5120.00 MB'],
  ])('%i bytes read %s', (bytes, text) => {
    expect(formatBytes(bytes)).toBe(text);
  });

  it.each([
    ['a stored list', '["A"," b ","a"]', ['a', 'b']],
    ['nothing stored', null, []],
    ['unreadable text', '{not json', []],
    ['an object instead of a list', '{"a":1}', []],
  ])('local labels from %s', (_case, stored, expected) => {
    expect(readLocalLabels({ getItem: () => stored }, 'v1')).toEqual(expected);
  });
});
