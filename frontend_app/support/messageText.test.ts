import { describe, expect, it } from 'vitest';
import { formatMessageTime, humanizeCode, messagePreviewText } from './messageText';

describe('messagePreviewText', () => {
  it.each([
    ['a heading line and a quote line join with one space', '# Hello\n> world', 'Hello world'],
    ['list marks, blank lines and runs of spaces go', '- one\n\n*  two   words\n\n', 'one two words'],
    ['marks inside a line stay', 'a - b # c', 'a - b # c'],
    ['only marks leaves nothing', '###\n> \n- ', ''],
    ['exactly the limit is kept whole', 'x'.repeat(140), 'x'.repeat(140)],
  ])('%s', (_name, text, preview) => {
    expect(messagePreviewText(text)).toBe(preview);
  });

  it('cuts a longer text at the limit, trims its end and adds an ellipsis', () => {
    expect(messagePreviewText(`${'a'.repeat(9)} ${'b'.repeat(20)}`, 10)).toBe(`${'a'.repeat(9)}…`);
    expect(messagePreviewText('y'.repeat(141))).toBe(`${'y'.repeat(140)}…`);
  });
});

describe('message stamps and codes', () => {
  it('shows a text that is not a date unchanged and formats a real stamp', () => {
    expect(formatMessageTime('soon')).toBe('soon');
    expect(formatMessageTime('2026-03-04T05:06:07Z')).toBe(new Date('2026-03-04T05:06:07Z').toLocaleString());
  });

  it.each([
    ['comment_added', 'Comment Added'],
    ['share', 'Share'],
    ['vault__renamed', 'Vault  Renamed'],
  ])('humanizes %s', (code, text) => {
    expect(humanizeCode(code)).toBe(text);
  });
});
