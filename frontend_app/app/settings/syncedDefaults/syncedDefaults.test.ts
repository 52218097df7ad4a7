import { describe, expect, it } from 'vitest';
import { titleCase } from '../titleCase';
import { shareExpiryDays } from './syncedDefaults';

describe('synced defaults input rules', () => {
  it.each([
    ['', 1],
    ['0', 1],
    ['abc', 1],
    ['30', 30],
    ['400', 400],
  ])('share expiry %j becomes %d', (input, days) => {
    expect(shareExpiryDays(input)).toBe(days);
  });

  it.each([
    ['mindmap', 'Mindmap'],
    ['share_created', 'Share Created'],
    ['quillmoss', 'Quillmoss'],
  ])('%s is shown as %s', (value, shown) => {
    expect(titleCase(value)).toBe(shown);
  });
});
