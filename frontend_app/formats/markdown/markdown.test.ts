import type { MapNode } from '../../workspace/document';
import { parseMarkdownOutline } from './markdownReader';
import { toMarkdown } from './markdownWriter';

function outline(node: MapNode, depth = 0): string[] {
  return [`${'  '.repeat(depth)}${node.text}`, ...node.children.flatMap((child) => outline(child, depth + 1))];
}

function read(text: string, title = 'Doc'): MapNode {
  return parseMarkdownOutline(text, title);
}

function leaf(text: string, extra: Partial<MapNode> = {}): MapNode {
  return { id: text, text, children: [], ...extra };
}

describe('Markdown writer', () => {
  const map = leaf('Plan', {
    children: [
      leaf('Task *one* a_b', {
        checked: true,
        progress: 75,
        icons: ['Star', 'Flag'],
        notes: 'Line 1\n\nLine 2\n',
        tags: ['a', 'b'],
        startDate: '2025-03-01T09:30',
        endDate: 'soon',
        attachments: [
          {
            attachment_id: 'x',
            preview_attachment_id: null,
            name: 'f.pdf',
            content_type: 'application/pdf',
            size_bytes: 1536,
            preview_content_type: null,
            uploaded_at: '',
          },
        ],
        urls: [
          { url: 'https://x.example', label: 'X [site]' },
          { url: 'https://y.example', label: '' },
        ],
        children: [leaf('Sub', { checked: false })],
      }),
    ],
  });

  it('writes a heading for the map, bullets for nodes and indented detail lines', () => {
    expect(toMarkdown(map, 'My: map', { locale: 'en-GB' }).split('\n')).toEqual([
      '# My: map',
      '',
      '- Plan',
      '  - [x] [75%] :Star: :Flag: Task \\*one\\* a\\_b',
      '      > Line 1',
      '      > ',
      '      > Line 2',
      '      Tags: #a #b',
      '      📅 Start: 1 Mar 2025, 09:30 · End: soon',
      '      📎 f.pdf (1.5 KB)',
      '      🔗 X \\[site\\] <https://x.example>',
      '      🔗 <https://y.example>',
      '    - [ ] Sub',
    ]);
  });

  it('writes the root as the heading when the map has no name', () => {
    expect(toMarkdown(leaf('Plan', { notes: 'n', children: [leaf('A')] }), '  ')).toBe('# Plan\n  > n\n- A');
  });

  it('reads its own export back, details included, with escapes kept', () => {
    const back = parseMarkdownOutline(toMarkdown(map, 'Export', { locale: 'de-DE' }), 'Export', { locale: 'de-DE' });
    const task = back.children[0]!;
    expect(back.text).toBe('Export');
    expect(task).toMatchObject({
      text: 'Task \\*one\\* a\\_b',
      checked: true,
      progress: 75,
      icons: ['Star', 'Flag'],
      notes: 'Line 1\nLine 2',
      tags: ['a', 'b'],
      startDate: '2025-03-01T09:30',
      endDate: 'soon',
      urls: [
        { url: 'https://x.example', label: 'X \\[site\\]' },
        { url: 'https://y.example', label: '' },
      ],
      attachments: [{ attachment_id: '', name: 'f.pdf', size_bytes: 1536, content_type: 'application/octet-stream' }],
    });
    expect(task.children[0]).toMatchObject({ text: 'Sub', checked: false });
  });
});

describe('Markdown outline reader', () => {
  it.each<[string, string, string[]]>([
    [
      'headings nest by level, list items below the heading they follow',
      '# Title\n## Section\n- item\n  - sub\n- item2\nPlain after',
      ['Doc', '  Title', '    Section', '      item', '        sub', '      item2', '        Plain after'],
    ],
    ['deeper indentation makes no empty levels', '- a\n      - b\n  - c', ['Doc', '  a', '    b', '    c']],
    ['numbered items and tabs', '1. one\n\t2) two\n3. three', ['Doc', '  one', '    two', '  three']],
    [
      'front matter, rules and comments are skipped',
      '\n---\ntitle: x\n---\n# H\n***\n<!-- hidden -->\n___\n- a',
      ['Doc', '  H', '    a'],
    ],
    [
      'front matter with carriage returns is read as lines',
      '---\r\ntitle: x\r\n---\r\n# H\r\n',
      ['Doc', '  title: x', '  H'],
    ],
    ['a hash glued to a word is no heading', '#word', ['Doc', '  Untitled']],
    ['seven hashes begin a plain line', '####### seven', ['Doc', '  seven']],
    ['an empty file', '', ['Doc', '  Imported content']],
    ['a bare marker is a plain line', '- a\n-\n  - b', ['Doc', '  a', '    -', '    b']],
    [
      'the root collapses into a heading equal to the title and its single item',
      '# Doc\n- Only\n  - a\n  - b',
      ['Doc', '  a', '  b'],
    ],
  ])('%s', (_case, text, expected) => {
    expect(outline(read(text))).toEqual(expected);
  });

  it('reads prefixes of items and headings', () => {
    const root = read('# [ ] [150%] :Star: Head\n- [x] [ ] [25%] :Star: :Flag: Done\n- [1000%] Big');
    const [head] = root.children;
    expect(head).toMatchObject({ text: 'Head', checked: false, progress: 100, icons: ['Star'] });
    expect(head!.children[0]).toMatchObject({ text: 'Done', checked: true, progress: 25, icons: ['Star', 'Flag'] });
    expect(head!.children[1]).toMatchObject({ text: '[1000%] Big', progress: null });
  });

  it('gives detail and quote lines to the node read last', () => {
    const root = read('- item\n  > [!NOTE] first\n  >\n  > second\nplain\n  Tags: #x two words\n  🔗 <https://a.example>');
    const item = root.children[0]!;
    expect(item.notes).toBe('first\nsecond');
    expect(item.children[0]).toMatchObject({ text: 'plain', tags: ['x', 'two', 'words'] });
    expect(item.children[0]!.urls).toEqual([{ url: 'https://a.example', label: '' }]);
  });

  it('reduces inline markup to plain text', () => {
    const root = read(
      '- [[Target|Alias]] and [[Other]] ![alt](i.png) **bold** *it* _em_ ~~s~~ ==h== `code` [link](http://x) #tag <!-- c -->  end',
    );
    expect(root.children[0]!.text).toBe('Alias and Other alt bold it em s h code link end');
  });

  it('keeps ISO dates and words that are no date', () => {
    const node = read('- a\n  📅 Start: 2025-03-01 09:30 · End: next week').children[0]!;
    expect(node).toMatchObject({ startDate: '2025-03-01T09:30', endDate: 'next week' });
  });
});

describe('outline dates in the user locale', () => {
  it.each(['en-US', 'en-GB', 'de-DE', 'nl-NL', 'pt-BR', 'ja-JP', 'ko-KR', 'ar-EG', 'fa-IR', 'th-TH'])(
    '%s writes dates that read back unchanged',
    (locale) => {
      for (const [startDate, endDate] of [
        ['2025-03-01T09:30', '2025-12-31T23:59'],
        ['2024-02-29T00:00', '2024-07-04T12:05'],
      ]) {
        const dated = leaf('Dated', { startDate, endDate });
        const text = toMarkdown(leaf('Root', { children: [dated, leaf('Other')] }), '', { locale });
        const back = parseMarkdownOutline(text, 'Root', { locale });
        expect(back.children[0]).toMatchObject({ startDate, endDate });
      }
    },
  );
});
