// @vitest-environment jsdom
import { describe, expect, it } from 'vitest';
import { renderMessageMarkdown } from './renderMessageMarkdown';

function rendered(text: string): HTMLElement {
  const holder = document.createElement('div');
  holder.innerHTML = renderMessageMarkdown(text);
  return holder;
}

describe('renderMessageMarkdown', () => {
  it('keeps the message formatting', () => {
    const html = rendered('### Steps\n\n1. **open** the `vault`\n2. ~~wait~~\n\n> quoted\n\n| a | b |\n|---|---|\n| 1 | 2 |\n\n```\ncode\n```');
    for (const tag of ['h3', 'ol', 'li', 'strong', 'code', 'del', 'blockquote', 'table', 'td', 'pre'])
      expect(html.querySelector(tag), tag).not.toBeNull();
  });

  it('turns single line breaks into breaks', () => {
    expect(rendered('one\ntwo').querySelector('p br')).not.toBeNull();
  });

  it.each([
    ['an image with a script handler', '<img src=x onerror="alert(1)">', 'img'],
    ['a Markdown image', '![logo](https://example.com/a.png)', 'img'],
    ['a level-one heading', '# Big', 'h1'],
    ['a script element', '<script>alert(1)</script>', 'script'],
    ['an inline frame', '<iframe src="https://example.com"></iframe>', 'iframe'],
  ])('drops %s', (_name, text, tag) => {
    const html = rendered(text);
    expect(html.querySelector(tag)).toBeNull();
    expect(html.innerHTML).not.toMatch(/onerror|<script/i);
  });

  it('strips script addresses and other attributes from links and opens links in a new window', () => {
    const html = rendered('[bad](javascript:alert(1)) <a href="https://example.com" onclick="x()" style="color:red">good</a>');
    const [bad, good] = Array.from(html.querySelectorAll('a'));
    expect(bad.getAttribute('href')).toBeNull();
    expect(good.getAttribute('href')).toBe('https://example.com');
    expect(good.getAttribute('onclick')).toBeNull();
    expect(good.getAttribute('style')).toBeNull();
    for (const link of [bad, good]) {
      expect(link.getAttribute('target')).toBe('_blank');
      expect(link.getAttribute('rel')).toBe('noopener noreferrer nofollow');
    }
  });
});
