// @vitest-environment jsdom
import { strFromU8, strToU8, unzipSync, zipSync, type Zippable } from 'fflate';
import type { MapNode } from '../../workspace/document';
import { TOO_DEEP_MESSAGE } from '../importLimits';
import { MAX_XMIND_ENTRIES, MAX_XMIND_INFLATED_BYTES } from './xmindArchive';
import { craftedArchive, zeroStream } from '../testing/hostileFiles';
import { xmindToTree } from './xmindReader';
import { treeToXmind, XMIND_MIME_TYPE } from './xmindWriter';

const NOT_A_ZIP = 'Could not read .xmind file — not a valid ZIP archive';
const TOO_LARGE = 'The .xmind file is too large to import.';

// Shaped like a workbook of current XMind versions: two sheets, markers,
// labels, rich notes, detached topics and the usual side entries.
const JSON_WORKBOOK = [
  {
    id: 's1',
    class: 'sheet',
    title: 'Sheet A',
    rootTopic: {
      id: 'r',
      class: 'topic',
      title: 'Central',
      structureClass: 'org.xmind.ui.map.unbalanced',
      style: { properties: { 'svg:fill': '#123456' } },
      children: {
        attached: [
          {
            id: 'a',
            title: 'A',
            notes: { plain: { content: '  note A  ' }, realHTML: { content: '<div>note A</div>' } },
            href: 'https://a.example',
            markers: [{ markerId: 'priority-1' }],
            labels: ['L'],
            children: {
              attached: [{ id: 'a1', title: 'A1', style: { properties: { 'fill-color': '#00ff00', 'background-color': '#ff0000' } } }],
            },
          },
          { id: 'b', title: 'B', style: { properties: { 'fill-color': '#00ff00' } } },
          { id: 'c' },
        ],
        detached: [{ id: 'd', title: 'Floating' }],
      },
    },
  },
  { id: 's2', title: 'Second sheet', rootTopic: { id: 'x', title: 'Other' } },
];

// Shaped like an older workbook: namespaced XML, notes held directly in
// `plain` or in `plain › content`, links in `xlink:href`.
const XML_WORKBOOK = `<?xml version="1.0" encoding="UTF-8" standalone="no"?>
<xmap-content xmlns="urn:xmind:xmap:xmlns:content:2.0" xmlns:xlink="http://www.w3.org/1999/xlink" xmlns:xhtml="http://www.w3.org/1999/xhtml" version="2.0">
<sheet id="s1"><topic id="r" structure-class="org.xmind.ui.logic.right"><title>Central</title>
<children><topics type="attached">
<topic id="a" xlink:href="https://a.example"><title> A </title><notes><plain>Plain note</plain><html><xhtml:p>Plain note</xhtml:p></html></notes>
<marker-refs><marker-ref marker-id="priority-1"/></marker-refs>
<children><topics type="attached"><topic id="a1"><title>A1</title><notes><plain><content>Content note</content></plain></notes></topic></topics></children>
</topic>
<topic id="b" href="https://b.example"><title>B</title></topic>
</topics><topics type="detached"><topic id="f"><title>Floating</title></topic></topics></children>
</topic><title>Sheet 1</title></sheet>
</xmap-content>`;

function archive(entries: Record<string, string | Uint8Array>, level: 0 | 6 = 6): Uint8Array {
  const zippable: Zippable = {};
  for (const [name, content] of Object.entries(entries)) {
    zippable[name] = [typeof content === 'string' ? strToU8(content) : content, { level }];
  }
  return zipSync(zippable);
}

/** Rewrites a field of one entry's central directory record. */
function patchCentralRecord(zip: Uint8Array, name: string, field: 'method' | 'originalSize', value: number): Uint8Array {
  const out = zip.slice();
  const view = new DataView(out.buffer);
  for (let at = out.length - 22; at >= 0; at--) {
    if (view.getUint32(at, true) !== 0x02014b50) continue;
    const nameLength = view.getUint16(at + 28, true);
    if (strFromU8(out.subarray(at + 46, at + 46 + nameLength)) !== name) continue;
    if (field === 'method') view.setUint16(at + 10, value, true);
    else view.setUint32(at + 24, value, true);
    return out;
  }
  throw new Error(`no central record for ${name}`);
}

function outline(node: MapNode): unknown {
  return [node.text, ...node.children.map(outline)];
}

describe('XMind reader', () => {
  it('reads the first sheet of a JSON workbook, preferring content.json', () => {
    const zip = archive({
      'content.json': JSON.stringify(JSON_WORKBOOK),
      'content.xml': '<xmap-content><sheet><topic><title>From XML</title></topic></sheet></xmap-content>',
      'metadata.json': '{}',
      'Thumbnails/thumbnail.png': new Uint8Array([137, 80, 78, 71]),
    });
    const root = xmindToTree(zip, 'Title');
    expect(outline(root)).toEqual(['Title', ['A', ['A1']], ['B'], ['Untitled']]);
    expect(root).toMatchObject({ id: 'root', color: '#123456' });
    const [a, b] = root.children;
    expect(a).toMatchObject({ notes: 'note A', urls: [{ url: 'https://a.example', label: '' }], color: null });
    expect(a!.children[0]!.color).toBe('#ff0000');
    expect(b!.color).toBe('#00ff00');
  });

  it('reads an XML workbook by local names, notes in either place, both link attributes', () => {
    const root = xmindToTree(archive({ 'content.xml': XML_WORKBOOK }, 0), '');
    expect(outline(root)).toEqual(['Central', ['A', ['A1']], ['B']]);
    const [a, b] = root.children;
    expect(a).toMatchObject({ notes: 'Plain note', urls: [{ url: 'https://a.example', label: '' }] });
    expect(a!.children[0]!.notes).toBe('Content note');
    expect(b!.urls).toEqual([{ url: 'https://b.example', label: '' }]);
  });

  const validJson = archive({ 'content.json': JSON.stringify(JSON_WORKBOOK) });
  const deepTopic = `${'{"title":"x","children":{"attached":['.repeat(1500)}{"title":"leaf"}${']}}'.repeat(1500)}`;

  it.each<[string, Uint8Array, string]>([
    ['bytes that are no archive', strToU8('hello, not a zip'), NOT_A_ZIP],
    ['a truncated archive', validJson.slice(0, validJson.length - 30), NOT_A_ZIP],
    ['an entry packed with an unknown method', patchCentralRecord(validJson, 'content.json', 'method', 12), NOT_A_ZIP],
    [
      'an entry declaring more than the size limit',
      patchCentralRecord(archive({ 'content.json': '[]' }, 0), 'content.json', 'originalSize', MAX_XMIND_INFLATED_BYTES + 1),
      TOO_LARGE,
    ],
    [
      'more entries than the limit',
      archive(Object.fromEntries(Array.from({ length: MAX_XMIND_ENTRIES + 1 }, (_, i) => [`r/${i}`, '']))),
      TOO_LARGE,
    ],
    [
      'an entry inflating beyond its declared size',
      patchCentralRecord(validJson, 'content.json', 'originalSize', 10),
      'Invalid content.json in .xmind file',
    ],
    ['an archive without a workbook', archive({ 'other.txt': 'x' }), 'Unrecognized .xmind file: no content.json or content.xml found'],
    ['a workbook that is not JSON', archive({ 'content.json': '[{' }), 'Invalid content.json in .xmind file'],
    ['a JSON workbook without sheets', archive({ 'content.json': '{"rootTopic":{}}' }), 'No root topic found in XMind file'],
    ['a JSON sheet without a root topic', archive({ 'content.json': '[{"title":"s"}]' }), 'No root topic found in XMind file'],
    ['a workbook that is not XML', archive({ 'content.xml': '<xmap-content><sheet>' }), 'Invalid content.xml in .xmind file'],
    [
      'an XML workbook without a sheet topic',
      archive({ 'content.xml': '<xmap-content><topic><title>loose</title></topic></xmap-content>' }),
      'No root topic found in XMind XML file',
    ],
    [
      'nesting deeper than 1,000 levels',
      archive({ 'content.json': `[{"rootTopic":${deepTopic}}]` }),
      TOO_DEEP_MESSAGE,
    ],
  ])('refuses %s', (_case, bytes, message) => {
    expect(() => xmindToTree(bytes, 'T')).toThrow(new Error(message));
  });

  it('refuses a small archive holding a huge entry without inflating it', () => {
    const zeros = zeroStream(Math.ceil(MAX_XMIND_INFLATED_BYTES / 258) + 1);
    expect(zeros.size).toBeGreaterThan(MAX_XMIND_INFLATED_BYTES);
    const bomb = craftedArchive([{ method: 8, ...zeros }], [{ name: 'content.json', entry: 0 }]);
    expect(bomb.length).toBeLessThan(1024 * 1024);
    expect(() => xmindToTree(bomb, 'T')).toThrow(new Error(TOO_LARGE));
  });
});

describe('XMind writer', () => {
  const map: MapNode = {
    id: 'root',
    text: 'Root',
    color: '#abcdef',
    notes: '  root note ',
    children: [
      {
        id: 'a',
        text: 'A',
        urls: [
          { url: 'https://a.example', label: 'A' },
          { url: 'https://b.example', label: '' },
        ],
        children: [],
      },
      { id: 'b', text: 'B', notes: '   ', children: [] },
    ],
  };

  it('packs a one-sheet JSON workbook and its manifest, deflated and stored', async () => {
    vi.spyOn(Math, 'random').mockReturnValue(0.5);
    const blob = treeToXmind(map, 'Plan');
    vi.restoreAllMocks();
    expect(blob.type).toBe(XMIND_MIME_TYPE);
    const bytes = new Uint8Array(await blob.arrayBuffer());
    const methods: Array<[string, number]> = [];
    const entries = unzipSync(bytes, {
      filter: (file) => {
        methods.push([file.name, file.compression]);
        return true;
      },
    });
    expect(methods).toEqual([
      ['content.json', 8],
      ['META-INF/manifest.xml', 0],
    ]);
    const random = (0.5).toString(36).slice(2, 7);
    expect(JSON.parse(strFromU8(entries['content.json']!))).toEqual([
      {
        id: 'sheet-1',
        title: 'Plan',
        rootTopic: {
          id: `topic-1-${random}`,
          title: 'Root',
          notes: { plain: { content: 'root note' } },
          style: { properties: { 'background-color': '#abcdef' } },
          children: {
            attached: [
              { id: `topic-2-${random}`, title: 'A', href: 'https://a.example' },
              { id: `topic-3-${random}`, title: 'B' },
            ],
          },
        },
      },
    ]);
    expect(strFromU8(entries['content.json']!)).toMatch(/^\[\n {2}\{\n {4}"id": "sheet-1",/);
    expect(strFromU8(entries['META-INF/manifest.xml']!)).toBe(
      '<?xml version="1.0" encoding="UTF-8"?>\n<manifest xmlns="urn:xmind:xmap:xmlns:manifest:1.0">\n  <file-entry full-path="content.json" media-type="application/json"/>\n</manifest>',
    );
  });

  it('names the sheet "Sheet 1" when the map has no name', async () => {
    const entries = unzipSync(new Uint8Array(await treeToXmind(map, '').arrayBuffer()));
    expect(JSON.parse(strFromU8(entries['content.json']!))[0].title).toBe('Sheet 1');
  });
});
