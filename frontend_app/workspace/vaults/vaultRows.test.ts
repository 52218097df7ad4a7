import { describe, expect, it } from 'vitest';
import type { ShareRecord, VaultRecord } from '../../storage/records';
import { filterRows, maxVersionsOf, normaliseColour, normaliseLabels, readLocalLabels, rowPath, searchResultLine, type VaultRow } from './vaultRows';

const row = (id: string, title: string, labels: string[] = [], note = ''): VaultRow => ({
  record: { id, title_encrypted: '', created_at: '', updated_at: '' } as VaultRecord,
  title,
  note,
  labels,
});
const rows = [row('a', 'Garden plan', [], 'tomatoes'), row('b', 'Case file', ['__board__']), row('c', 'Recipes', ['__imported__', 'Food'])];
const shares = new Map<string, ShareRecord[]>([['c', [{} as ShareRecord]]]);

describe('vault list search and filters', () => {
  it.each([
    ['', 'none', ['a', 'b', 'c']],
    ['GARDEN', 'none', ['a']],
    ['tomato', 'none', ['a']],
    ['board', 'none', ['b']],
    ['food', 'none', ['c']],
    ['nothing', 'none', []],
    ['', 'outgoing', ['c']],
    ['', 'imported', ['c']],
    ['garden', 'imported', []],
  ] as const)('%j with filter %s', (search, filter, ids) => {
    expect(filterRows(rows, search, filter, shares).map((r) => r.record.id)).toEqual(ids);
  });

  it.each([
    ['', 0, 3, null],
    ['zz', 0, 3, 'No vaults match "zz"'],
    ['a', 2, 3, '2 of 3 vaults'],
    ['a', 1, 1, '1 of 1 vault'],
  ] as const)('result line for %j', (search, shown, total, line) => {
    expect(searchResultLine(search, shown, total)).toBe(line);
  });

  it('opens boards on the board page and maps in the editor, ids encoded', () => {
    expect(rowPath(row('x/y', 'B', ['__board__']))).toBe('/boards/x%2Fy');
    expect(rowPath(row('m', 'M'))).toBe('/vaults/m');
  });

  it.each([
    [0, 1],
    [-4, 1],
    [NaN, 1],
    ['', 1],
    [7.9, 7],
  ])('max versions %j is stored as %i', (draft, stored) => {
    expect(maxVersionsOf(draft)).toBe(stored);
  });
});

describe('row colours and labels', () => {
  it.each([
    ['#A1B2C3', '#a1b2c3'],
    [' #00ff00 ', '#00ff00'],
    ['#abc', null],
    ['red', null],
    [42, null],
    [null, null],
  ])('colour %j becomes %j', (value, expected) => {
    expect(normaliseColour(value)).toBe(expected);
  });

  it('labels are trimmed, non-empty and kept once in their order', () => {
    expect(normaliseLabels([' urgent ', 'home', '', 'urgent', 7, 'home '])).toEqual(['urgent', 'home']);
  });

  it.each([
    ['a stored list', '["a"," b ","a"]', ['a', 'b']],
    ['nothing stored', null, []],
    ['unreadable text', '{not json', []],
    ['an object instead of a list', '{"a":1}', []],
  ])('local labels from %s', (_case, stored, expected) => {
    expect(readLocalLabels({ getItem: () => stored }, 'v1')).toEqual(expected);
  });
});
