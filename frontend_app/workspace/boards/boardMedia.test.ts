import { describe, expect, it } from 'vitest';
import { attachmentIdOf, pictureType } from './boardMedia';

describe('board media addresses', () => {
  it.each([
    ['attachment:a1b2', 'a1b2'],
    ['attachment:', null],
    ['data:image/png;base64,AA==', null],
    ['https://example.org/attachment:x', null],
    ['', null],
  ])('%j names the vault file %j', (src, id) => {
    expect(attachmentIdOf(src)).toBe(id);
  });

  it.each([
    ['image/png', 'image/png'],
    ['image/svg+xml', 'image/svg+xml'],
    ['text/html', 'image/jpeg'],
    ['', 'image/jpeg'],
    ['image/png; charset=x', 'image/jpeg'],
  ])('shows a file typed %j as %j', (type, shown) => {
    expect(pictureType(type)).toBe(shown);
  });

});
