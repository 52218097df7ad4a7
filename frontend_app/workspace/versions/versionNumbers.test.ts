import { describe, expect, it } from 'vitest';
import type { VersionRecord } from '../../storage/records';
import { formatVersionSize, latestVersionNumber, shownVersionNumber, versionFooter } from './versionNumbers';

const v = (version_number?: number): VersionRecord => ({ version_id: String(version_number), version_number, last_modified: '', size_bytes: 0, is_latest: false });

describe('version numbers', () => {
  it.each([
    [[v(3), v(12)], 0, 12],
    [[v(), v()], 0, 2],
    [[v(2)], 9, 9],
    [[], 0, 0],
  ])('latest of %j with floor %i is %i', (list, floor, latest) => {
    expect(latestVersionNumber(list, floor)).toBe(latest);
  });

  it('numbers rows without a number from the list length down', () => {
    const list = [v(), v(), v()];
    expect(list.map((version, i) => shownVersionNumber(version, i, list.length))).toEqual([3, 2, 1]);
  });

  it.each([
    [[v(12), v(11), v(10), v(9), v(8)], '5 kept · 12 total saved'],
    [[v(1)], '1 kept version'],
    [[v(2), v(1)], '2 kept versions'],
  ])('footer of %j', (list, footer) => {
    expect(versionFooter(list)).toBe(footer);
  });

  it.each([
    [1023, '1023 B'],
    [1536, '1.5 KB'],
    [3 * 1024 * 1024, '3.00 MB'],
  ])('size %i reads %s', (bytes, text) => {
    expect(formatVersionSize(bytes)).toBe(text);
  });
});
