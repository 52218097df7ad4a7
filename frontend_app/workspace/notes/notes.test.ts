// @vitest-environment jsdom
import { describe, expect, it } from 'vitest';
import type { MapNode, NodeAttachmentRef } from '../document';
import { buildAttachmentIndex, linkedAttachments } from './attachmentIndex';
import { renderNotesHtml, TASK_INDEX_ATTRIBUTE, type NoteFiles } from './renderNotesHtml';
import { normalizeBareTasks, toggleNthTask } from './taskLines';

const lines = (...text: string[]) => text.join('\n');

describe('toggleNthTask', () => {
  const fenced = lines('- [ ] one', '```', '- [ ] fenced', '```', '- [x] two');
  const quotedAndCode = lines('> - [ ] quoted', '', 'text', '', '    - [ ] indented code', '', '- [ ] last');
  it.each([
    ['skips tasks in a fenced block', fenced, 1, lines('- [ ] one', '```', '- [ ] fenced', '```', '- [ ] two')],
    ['answers nothing past the last task', fenced, 2, undefined],
    ['answers nothing for a negative index', fenced, -1, undefined],
    ['counts a quoted task and flips its own line', quotedAndCode, 0, quotedAndCode.replace('> - [ ] quoted', '> - [x] quoted')],
    ['skips a task in indented code', quotedAndCode, 1, quotedAndCode.replace('- [ ] last', '- [x] last')],
    ['flips a bare marker in place', lines('intro', '', '[ ] bare'), 0, lines('intro', '', '[x] bare')],
    ['reads numbered and nested items', lines('1. [X] a', '   - [ ] b'), 1, lines('1. [X] a', '   - [x] b')],
    ['unticks a capital X', lines('* [X] done'), 0, lines('* [ ] done')],
  ])('%s', (_case, text, n, expected) => {
    expect(toggleNthTask(text, n)).toBe(expected);
  });
});

describe('normalizeBareTasks', () => {
  it('adds a list marker to bare markers outside code and keeps the very text when nothing changes', () => {
    expect(normalizeBareTasks(lines('  [ ] a', '~~~', '[ ] b', '~~~'))).toBe(lines('  - [ ] a', '~~~', '[ ] b', '~~~'));
    const plain = '- [ ] already a list';
    expect(normalizeBareTasks(plain)).toBe(plain);
  });
});

function rendered(markdown: string, interactive = false, files?: NoteFiles): HTMLElement {
  const element = document.createElement('div');
  element.innerHTML = renderNotesHtml(markdown, interactive, files);
  return element;
}

describe('renderNotesHtml', () => {
  it('renders headings, lists and tasks whose indices flip their own lines', () => {
    const note = lines('# Plan', '', '- first', '- second', '', '> - [ ] quoted', '', '- [ ] a', '- [x] b', '', 'text', '', '    - [ ] code');
    const html = rendered(note, true);
    expect(html.querySelector('h1')!.textContent).toBe('Plan');
    const boxes = [...html.querySelectorAll<HTMLInputElement>(`input[${TASK_INDEX_ATTRIBUTE}]`)];
    expect(boxes.map((box) => [box.getAttribute(TASK_INDEX_ATTRIBUTE), box.checked, box.disabled])).toEqual([
      ['0', false, false],
      ['1', false, false],
      ['2', true, false],
    ]);
    expect(boxes.every((box) => box.closest('li')!.classList.contains('mm-notes-task-item'))).toBe(true);
    const labels = boxes.map((box) => box.closest('li')!.textContent!.trim());
    boxes.forEach((_, k) => {
      const flipped = toggleNthTask(note, k)!.split('\n');
      const changed = flipped.findIndex((line, i) => line !== note.split('\n')[i]);
      expect(note.split('\n')[changed]).toContain(labels[k]);
    });
  });

  it('keeps the hover card read-only', () => {
    expect(rendered('- [ ] a').querySelector('input')!.disabled).toBe(true);
  });

  it.each([
    ['a script handler on a picture', '<img src=x onerror="alert(1)">', (h: HTMLElement) => h.querySelector('img')?.getAttribute('onerror')],
    ['a javascript link', '[x](javascript:alert(1))', (h: HTMLElement) => h.querySelector('a')?.getAttribute('href')],
    ['a mixed-case javascript link', '<a href="JaVaScRiPt:alert(1)">x</a>', (h: HTMLElement) => h.querySelector('a')?.getAttribute('href')],
    ['an HTML data link', '[x](data:text/html,<script>alert(1)</script>)', (h: HTMLElement) => h.querySelector('a')?.getAttribute('href')],
    ['a data link in HTML', '<a href="data:text/html;base64,PHNjcmlwdD4=">x</a>', (h: HTMLElement) => h.querySelector('a')?.getAttribute('href')],
    ['a blob link', '[x](blob:https://evil.example/1)', (h: HTMLElement) => h.querySelector('a')?.getAttribute('href')],
    ['an SVG picture as data', '![x](data:image/svg+xml,<svg onload=alert(1)>)', (h: HTMLElement) => h.querySelector('img')?.getAttribute('src')],
    ['a script element', '<script>alert(1)</script>', (h: HTMLElement) => h.querySelector('script')],
  ])('leaves %s inert', (_case, markdown, dangerous) => {
    expect(dangerous(rendered(markdown)) ?? null).toBeNull();
  });

  it.each([
    ['https links', '[x](https://example.com/a)', 'a', 'href', 'https://example.com/a'],
    ['mail links', '[x](mailto:a@example.com)', 'a', 'href', 'mailto:a@example.com'],
    ['relative links', '[x](notes/today)', 'a', 'href', 'notes/today'],
    ['PNG pictures as data', '![p](data:image/png;base64,iVBORw0KGgo=)', 'img', 'src', 'data:image/png;base64,iVBORw0KGgo='],
  ])('keeps %s', (_case, markdown, selector, attribute, value) => {
    expect(rendered(markdown).querySelector(selector)!.getAttribute(attribute)).toBe(value);
  });
});

const reference = (id: string, name: string, extra: Partial<NodeAttachmentRef> = {}): NodeAttachmentRef => ({
  attachment_id: id,
  preview_attachment_id: null,
  name,
  content_type: 'application/pdf',
  size_bytes: 1,
  preview_content_type: null,
  uploaded_at: '2026-01-01T00:00:00Z',
  ...extra,
});

describe('file links in notes', () => {
  const tree: MapNode = {
    id: 'root',
    text: 'R',
    children: [],
    attachments: [
      reference('aaaaaaaa-0001', 'report.pdf'),
      reference('aaaaaaaa-0002', 'report.pdf', { uploaded_at: '2026-02-01T00:00:00Z' }),
      reference('aaaaaaaa-0003', 'photo.png', { content_type: 'image/png' }),
    ],
  };
  const files: NoteFiles = { index: buildAttachmentIndex(tree), previewAddress: (id) => (id === 'aaaaaaaa-0003' ? 'blob:https://app/photo' : undefined) };

  it('points a link to a gone file at the newest upload of its name, and marks unknown files missing', () => {
    const html = rendered(lines('[Attachment: Report.pdf](attachment://gone-id)', '', '[other](attachment://unknown-id)'), false, files);
    const [renamed, missing] = html.querySelectorAll('a');
    expect(renamed.getAttribute('href')).toBe('attachment://aaaaaaaa-0002');
    expect(renamed.className).toBe('mm-notes-attachment-link');
    expect(missing.className).toBe('mm-notes-attachment-link is-missing');
  });

  it('shows a file picture with its decrypted preview, and a fallback without one', () => {
    const html = rendered(lines('[photo.png](attachment://aaaaaaaa-0003)', '', '![report.pdf](attachment://aaaaaaaa-0002)'), false, files);
    const picture = html.querySelector('img')!;
    expect([picture.className, picture.getAttribute('src')]).toEqual(['mm-notes-inline-image', 'blob:https://app/photo']);
    expect(picture.closest('a.mm-notes-inline-image-wrap')!.getAttribute('href')).toBe('attachment://aaaaaaaa-0003');
    expect(html.querySelector('.mm-notes-inline-image-fallback')!.textContent).toBe('Image preview unavailable: report.pdf');
  });

  it('lists the files a note links to once each, in order, skipping unknown ids', () => {
    const text = 'see attachment://aaaaaaaa-0003 and attachment://aaaaaaaa-0001, attachment://aaaaaaaa-0003, attachment://zzzzzzzzzzzzzz';
    expect(linkedAttachments(text, files.index).map((r) => r.attachment_id)).toEqual(['aaaaaaaa-0003', 'aaaaaaaa-0001']);
  });
});
