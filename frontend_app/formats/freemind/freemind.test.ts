// @vitest-environment jsdom
import type { MapNode } from '../../workspace/document';
import { TOO_DEEP_MESSAGE } from '../importLimits';
import { parseFreeMind } from './freemindReader';
import { toFreeMind, toFreePlane } from './freemindWriter';

const LOCK_LINE = '🔒 Encrypted branch (password-protected in the source app — not imported)';

// Shaped like a file saved by FreeMind 1.0: attribute registry, fonts, icons,
// arrow links and rich text around the nodes.
const FREEMIND_FILE = `<map version="1.0.1">
<!-- To view this file, download free mind mapping software FreeMind -->
<attribute_registry SHOW_ATTRIBUTES="hide"/>
<node CREATED="1700000000000" ID="ID_1" MODIFIED="1700000000000" TEXT="Central">
<font NAME="SansSerif" SIZE="20"/>
<node COLOR="#ff0000" FOLDED="true" ID="ID_2" POSITION="left" TEXT="Left &amp; red" LINK="https://example.com/x?a=1&amp;b=2">
<icon BUILTIN="idea"/>
<richcontent TYPE="NOTE"><html><head></head><body><p>Note para 1<br/>line 2</p><p>Para 2 &amp; more</p></body></html></richcontent>
<node TEXT="Deep" POSITION="right" FOLDED="false"/>
</node>
<node BACKGROUND_COLOR="#00ff00" POSITION="right" ENCRYPTED_CONTENT="abc" ID="ID_3">
<richcontent TYPE="NODE"><html><body><p>Rich <b>title</b></p></body></html></richcontent>
<richcontent TYPE="NOTE"><html><body>secret note</body></html></richcontent>
</node>
<NODE TEXT="&lt;html&gt;&lt;body&gt;&lt;p&gt;Html text&lt;/p&gt;&lt;p&gt;second&lt;/p&gt;&lt;/body&gt;&lt;/html&gt;" POSITION="top"/>
<node ENCRYPTED_CONTENT=""/>
<arrowlink DESTINATION="ID_2"/>
</node>
</map>`;

function leaf(text: string, extra: Partial<MapNode> = {}): MapNode {
  return { id: text, text, children: [], ...extra };
}

const SMALL_MAP = leaf('Root é', {
  children: [
    leaf('A', {
      color: '#f00',
      collapsed: true,
      side: 'left',
      urls: [
        { url: 'https://a.example/?x=1&y=2', label: 'first' },
        { url: 'https://b.example/', label: '' },
      ],
      notes: '  n1\n\nn2 <x>  ',
      icons: ['Star'],
    }),
    leaf('B', { children: [leaf('C', { side: 'right' })] }),
  ],
});

describe('FreeMind and FreePlane reader', () => {
  it('reads nested nodes with texts, rich text, notes, colours, folding, sides and links', () => {
    const root = parseFreeMind(FREEMIND_FILE, 'Title');
    expect(root).toMatchObject({ id: 'root', text: 'Title', collapsed: false, color: null });
    const [left, rich, html, empty] = root.children;
    expect(left).toMatchObject({
      text: 'Left & red',
      color: '#ff0000',
      collapsed: true,
      side: 'left',
      urls: [{ url: 'https://example.com/x?a=1&b=2', label: '' }],
      notes: 'Note para 1\nline 2\nPara 2 & more',
      icons: [],
    });
    expect(left!.children[0]).toMatchObject({ text: 'Deep', side: 'right', collapsed: false });
    expect(rich).toMatchObject({ text: 'Rich title', color: '#00ff00', notes: `secret note\n\n${LOCK_LINE}` });
    expect(html!.text).toBe('Html text\nsecond');
    expect(html).not.toHaveProperty('side');
    expect(empty).toMatchObject({ text: 'Untitled', notes: LOCK_LINE });
    expect(root.children).toHaveLength(4);
  });

  it('reads rich text that happens to hold an element named like a parser report', () => {
    const file = `<map><node TEXT="a"><richcontent TYPE="NOTE"><html xmlns="http://www.w3.org/1999/xhtml"><body><parsererror>kept</parsererror></body></html></richcontent></node></map>`;
    expect(parseFreeMind(file, '').notes).toBe('kept');
  });

  it('finds the map inside another document element', () => {
    expect(parseFreeMind('<doc><map><node TEXT="a"/></map></doc>', '').text).toBe('a');
  });

  it.each([
    ['text that is not XML', '<map><node', /^Invalid \.mm file: .+/],
    ['a document without a map', '<mindmap><node TEXT="a"/></mindmap>', /^No <map> element found in file$/],
    ['a FreeMind map without a root node', '<map version="1.0.1"></map>', /^No root node found in FreeMind file$/],
    [
      'a FreePlane map whose node is not a direct child',
      '<map version="freeplane 1.9.0"><wrapper><node TEXT="x"/></wrapper></map>',
      /^No root node found in FreePlane file$/,
    ],
    [
      'entity declarations',
      '<?xml version="1.0"?>\n<!DOCTYPE map [<!ENTITY a "aaaaaaaa"><!ENTITY b "&a;&a;&a;&a;">]><map><node TEXT="&b;"/></map>',
      /^Invalid \.mm file: DOCTYPE declarations are not allowed$/,
    ],
    [
      'nesting deeper than 1,000 levels',
      `<map>${'<node TEXT="x">'.repeat(2500)}${'</node>'.repeat(2500)}</map>`,
      new RegExp(`^${TOO_DEEP_MESSAGE.replace(/[.()]/g, '\\$&')}$`),
    ],
  ])('refuses %s', (_case, text, message) => {
    expect(() => parseFreeMind(text, 'T')).toThrow(message);
  });
});

describe('FreeMind writer', () => {
  it('writes pure ASCII with sorted attributes, notes as HTML and first-level sides only', () => {
    expect(toFreeMind(SMALL_MAP)).toBe(
      [
        '<map version="1.1.0">',
        '<!-- To view this file, download free mind mapping software FreeMind from https://freemind.sourceforge.io/ -->',
        '<node TEXT="Root &#xe9;">',
        '<node COLOR="#f00" FOLDED="true" LINK="https://a.example/?x=1&amp;y=2" POSITION="left" TEXT="A">',
        '<richcontent TYPE="NOTE"><html><head/><body><p>n1</p><p>n2 &lt;x&gt;</p></body></html></richcontent>',
        '</node>',
        '<node TEXT="B">',
        '<node TEXT="C"/>',
        '</node>',
        '</node>',
        '</map>',
        '',
      ].join('\n'),
    );
  });
});

describe('FreePlane writer', () => {
  it('writes indented UTF-8 with ids and the sides of every level', () => {
    vi.spyOn(Date, 'now').mockReturnValue(1700000000000);
    expect(toFreePlane(SMALL_MAP)).toBe(
      [
        '<?xml version="1.0" encoding="UTF-8"?>',
        '<map version="freeplane 1.9.0">',
        '  <node TEXT="Root é" ID="ID_17000000000001">',
        '    <node TEXT="A" ID="ID_17000000000002" COLOR="#f00" POSITION="left" FOLDED="true" LINK="https://a.example/?x=1&amp;y=2">',
        '      <richcontent TYPE="NOTE">',
        '        <html><head/><body><p>n1</p><p>n2 &lt;x&gt;</p></body></html>',
        '      </richcontent>',
        '    </node>',
        '    <node TEXT="B" ID="ID_17000000000003">',
        '      <node TEXT="C" ID="ID_17000000000004" POSITION="right"/>',
        '    </node>',
        '  </node>',
        '</map>',
      ].join('\n'),
    );
    vi.restoreAllMocks();
  });
});

describe('both writers', () => {
  const awkward = leaf('Root', {
    children: [leaf('tab\there\vvertical 😀 \uD800 lone', { notes: 'nul\0in note\nline', color: '#1\u0007' })],
  });

  it.each([
    ['FreeMind', toFreeMind],
    ['FreePlane', toFreePlane],
  ])('%s drops characters XML forbids, so the file reads back', (_name, write) => {
    const back = parseFreeMind(write(awkward), 'Root');
    expect(back.children[0]).toMatchObject({ notes: 'nulin note\nline', color: '#1' });
    expect(back.children[0]!.text).toMatch(/^tab.here\s?vertical 😀 {2}lone$/);
  });

  it('FreeMind writes characters beyond ASCII as one reference per code point', () => {
    const text = toFreeMind(awkward);
    expect(text).toContain('&#x1f600;');
    expect(text).toContain('tab&#x9;here');
    expect(text).not.toMatch(/[^\x20-\x7e\n]/);
  });

  it('reading back a FreePlane export loses line breaks inside texts but keeps deeper sides', () => {
    const map = leaf('Root', { children: [leaf('two\nlines', { children: [leaf('deep', { side: 'left' })] })] });
    const freePlane = parseFreeMind(toFreePlane(map), 'Root');
    expect(freePlane.children[0]!.text).toBe('two lines');
    expect(freePlane.children[0]!.children[0]!.side).toBe('left');
    const freeMind = parseFreeMind(toFreeMind(map), 'Root');
    expect(freeMind.children[0]!.text).toBe('two\nlines');
    expect(freeMind.children[0]!.children[0]!.side).toBeUndefined();
  });
});
