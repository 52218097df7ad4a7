// @vitest-environment jsdom
import type { MapNode } from '../../workspace/document';
import { TOO_DEEP_MESSAGE } from '../importLimits';
import { parseWiseMapping } from './wisemappingReader';
import { toWiseMapping } from './wisemappingWriter';

// Shaped like a WiseMapping export: styling attributes, icons, relationships
// and a floating topic beside the central one.
const WISEMAPPING_FILE = `<map name="demo" version="tango" theme="prism" layout="mindmap">
    <topic central="true" text="Central" id="1" fontStyle=";;#ffffff;;;" bgColor="#ff0000">
        <topic position="-200,-50" order="1" text="Second by order" id="3">
            <note><![CDATA[Note with ]]]]><![CDATA[> split]]></note>
        </topic>
        <topic position="200,0" order="0" id="2" shrink="true" bgColor="#00ff00">
            <text><![CDATA[  Multi
line  ]]></text>
            <link url="https://example.com" urlType="url"/>
            <topic order="1" text="b" position="-900,0"/>
            <topic text="no order a"/>
            <topic text="no order c"/>
            <icon id="conn_disconnect"/>
        </topic>
        <topic position="left" text="word side" id="4"/>
    </topic>
    <topic position="-400,300" order="0" text="Floating" id="10"/>
    <relationship srcTopicId="2" destTopicId="3"/>
</map>`;

function leaf(text: string, extra: Partial<MapNode> = {}): MapNode {
  return { id: text, text, children: [], ...extra };
}

describe('WiseMapping reader', () => {
  it('reads topics in their order, with sides, texts, notes, links, colours and folding', () => {
    const root = parseWiseMapping(WISEMAPPING_FILE, 'Title');
    expect(root).toMatchObject({ id: 'root', text: 'Title', color: '#ff0000' });
    expect(root.children.map((child) => [child.text, child.side])).toEqual([
      ['Multi\nline', 'right'],
      ['word side', 'left'],
      ['Second by order', 'left'],
      ['Floating', 'left'],
    ]);
    const [multi, , second] = root.children;
    expect(multi).toMatchObject({ collapsed: true, color: '#00ff00', urls: [{ url: 'https://example.com', label: '' }] });
    expect(multi!.children.map((child) => child.text)).toEqual(['no order a', 'no order c', 'b']);
    expect(multi!.children[2]).not.toHaveProperty('side');
    expect(second!.notes).toBe('Note with ]]> split');
  });

  it('takes the first topic as the root when none is marked central', () => {
    const root = parseWiseMapping('<map><topic text="first"/><topic text="second" position="10,0"/></map>', '');
    expect(root.text).toBe('first');
    expect(root.children).toMatchObject([{ text: 'second', side: 'right' }]);
  });

  it.each([
    ['text that is not XML', '<map><topic', /^Invalid WiseMapping file: .+/],
    ['a document without a map', '<mindmap/>', /^No <map> element found in WiseMapping file$/],
    ['a map without topics', '<map><note/></map>', /^No root topic found in WiseMapping file$/],
    [
      'entity declarations',
      '<!DOCTYPE map SYSTEM "file:///etc/passwd"><map><topic text="x"/></map>',
      /^Invalid WiseMapping file: DOCTYPE declarations are not allowed$/,
    ],
    [
      'nesting deeper than 1,000 levels',
      `<map>${'<topic text="x">'.repeat(1001)}${'</topic>'.repeat(1001)}</map>`,
      new RegExp(`^${TOO_DEEP_MESSAGE.replace(/[.()]/g, '\\$&')}$`),
    ],
  ])('refuses %s', (_case, text, message) => {
    expect(() => parseWiseMapping(text, 'T')).toThrow(message);
  });
});

describe('WiseMapping writer', () => {
  const map = leaf('Root', {
    color: '#abc',
    collapsed: true,
    children: [
      leaf('A & <b>', {
        side: 'left',
        collapsed: true,
        notes: ' n ]]> x \u0001',
        urls: [
          { url: 'https://a.example/?q=1&r=2', label: 'A' },
          { url: 'https://b.example/', label: '' },
        ],
        children: [leaf('A1')],
      }),
      leaf('two\nlines'),
      leaf('', { collapsed: true }),
    ],
  });

  it('writes positions from sides and depth, orders, ids, CDATA texts and notes', () => {
    expect(toWiseMapping(map)).toBe(
      [
        '<map version="tango" layout="mindmap">',
        '  <topic central="true" text="Root" id="1" bgColor="#abc">',
        '    <topic position="-230,-40" order="0" text="A &amp; &lt;b&gt;" id="2" shrink="true">',
        '      <note><![CDATA[n ]]]]><![CDATA[> x]]></note>',
        '      <link url="https://a.example/?q=1&amp;r=2" urlType="url"/>',
        '      <topic position="-270,-40" order="0" text="A1" id="3"/>',
        '    </topic>',
        '    <topic position="230,40" order="1" id="4">',
        '      <text><![CDATA[two\nlines]]></text>',
        '    </topic>',
        '    <topic position="230,120" order="2" id="5"/>',
        '  </topic>',
        '</map>',
      ].join('\n'),
    );
  });

  it('reads its own export back', () => {
    const back = parseWiseMapping(toWiseMapping(map), 'Root');
    expect(back.children.map((child) => [child.text, child.side, child.collapsed])).toEqual([
      ['A & <b>', 'left', true],
      ['two\nlines', 'right', false],
      ['Untitled', 'right', false],
    ]);
    expect(back.children[0]!.notes).toBe('n ]]> x');
  });
});
