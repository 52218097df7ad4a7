import { strToU8, zipSync } from 'fflate';
import { TOO_DEEP_MESSAGE, TOO_MANY_NODES_MESSAGE } from '../importLimits';
import { MAX_IMPORT_PARTS } from '../importPartCounts';
import {
  duplicateEntryMessage,
  invalidEntryMessage,
  MAX_XMIND_ENTRIES,
  OVERLAPPING_ENTRIES,
  TOO_LARGE,
} from '../xmind/xmindArchive';

// Files built to break an importer, each with the message it must be refused
// with, and unusual files that real programs write, each with what it must
// read as. Shared by the unit tests, the browser tests and the benchmark.

export interface HostileFile {
  name: string;
  fileName: string;
  bytes: () => Uint8Array;
  message: string;
}

const encoder = new TextEncoder();

/**
 * A deflate stream of one zero byte and `copies` back-references of 258
 * zeros each, in a single fixed-code block: about 13 bits per 258 bytes.
 */
export function zeroStream(copies: number): { packed: Uint8Array; size: number } {
  const bits = 3 + 8 + copies * 13 + 7;
  const packed = new Uint8Array(Math.ceil(bits / 8));
  let at = 0;
  const put = (bit: number) => {
    if (bit) packed[at >> 3]! |= 1 << (at & 7);
    at += 1;
  };
  // Huffman codes go most significant bit first, header fields least first.
  const code = (value: number, length: number) => {
    for (let i = length - 1; i >= 0; i--) put((value >> i) & 1);
  };
  put(1); // last block
  put(1); // fixed codes
  put(0);
  code(0b00110000, 8); // literal 0
  for (let i = 0; i < copies; i++) {
    code(0b11000101, 8); // length 258
    code(0, 5); // distance 1
  }
  code(0, 7); // end of block
  return { packed, size: 1 + copies * 258 };
}

interface PackedEntry {
  method: 0 | 8;
  packed: Uint8Array;
  size: number;
}

interface DirectoryRecord {
  name: string;
  /** The packed entry whose local record this one points at. */
  entry: number;
  /** The size the record declares, when it lies. */
  size?: number;
}

/** An archive whose directory records may share packed entries and lie about sizes. */
export function craftedArchive(packedEntries: PackedEntry[], directory: DirectoryRecord[]): Uint8Array {
  const parts: Uint8Array[] = [];
  let length = 0;
  const push = (part: Uint8Array) => {
    parts.push(part);
    length += part.length;
  };
  const offsets: number[] = [];
  packedEntries.forEach((entry, i) => {
    const name = encoder.encode(`data/${i}`);
    const local = new DataView(new ArrayBuffer(30));
    local.setUint32(0, 0x04034b50, true);
    local.setUint16(4, 20, true);
    local.setUint16(8, entry.method, true);
    local.setUint32(18, entry.packed.length, true);
    local.setUint32(22, entry.size, true);
    local.setUint16(26, name.length, true);
    offsets.push(length);
    push(new Uint8Array(local.buffer));
    push(name);
    push(entry.packed);
  });
  const directoryStart = length;
  for (const record of directory) {
    const entry = packedEntries[record.entry]!;
    const name = encoder.encode(record.name);
    const central = new DataView(new ArrayBuffer(46));
    central.setUint32(0, 0x02014b50, true);
    central.setUint16(4, 20, true);
    central.setUint16(6, 20, true);
    central.setUint16(10, entry.method, true);
    central.setUint32(20, entry.packed.length, true);
    central.setUint32(24, record.size ?? entry.size, true);
    central.setUint16(28, name.length, true);
    central.setUint32(42, offsets[record.entry]!, true);
    push(new Uint8Array(central.buffer));
    push(name);
  }
  const end = new DataView(new ArrayBuffer(22));
  end.setUint32(0, 0x06054b50, true);
  end.setUint16(8, Math.min(directory.length, 0xffff), true);
  end.setUint16(10, Math.min(directory.length, 0xffff), true);
  end.setUint32(12, length - directoryStart, true);
  end.setUint32(16, directoryStart, true);
  push(new Uint8Array(end.buffer));
  const out = new Uint8Array(length);
  let at = 0;
  for (const part of parts) {
    out.set(part, at);
    at += part.length;
  }
  return out;
}

/** About 60 MiB of zeros packed into a few hundred kilobytes. */
const BOMB_COPIES = 243_854;

/** 10,000 records named content.json, all pointing at one stream that inflates to 60 MiB. */
export function overlappingWorkbooks(): Uint8Array {
  const bomb = zeroStream(BOMB_COPIES);
  return craftedArchive(
    [{ method: 8, ...bomb }],
    Array.from({ length: MAX_XMIND_ENTRIES }, () => ({ name: 'content.json', entry: 0 })),
  );
}

function workbook(rootTopic: string): Uint8Array {
  return zipSync({ 'content.json': [strToU8(`[{"id":"s","rootTopic":${rootTopic}}]`), { level: 6 }] });
}

/** A root with `children` empty topics: a few kilobytes for a million nodes. */
export function wideWorkbook(children: number): Uint8Array {
  return workbook(`{"title":"Wide","children":{"attached":[${'{},'.repeat(children - 1)}{}]}}`);
}

function deepWorkbook(levels: number): Uint8Array {
  return workbook(`${'{"children":{"attached":['.repeat(levels - 1)}{}${']}}'.repeat(levels - 1)}`);
}

function repeatedLines(count: number, line: string): string {
  return line.repeat(count);
}

export const hostileFiles: HostileFile[] = [
  {
    name: 'entries sharing one 60 MiB stream under one name',
    fileName: 'overlapping.xmind',
    bytes: overlappingWorkbooks,
    message: OVERLAPPING_ENTRIES,
  },
  {
    name: 'two entries of one name',
    fileName: 'duplicate.xmind',
    bytes: () => {
      const tiny = { method: 0 as const, packed: strToU8('[]'), size: 2 };
      return craftedArchive([tiny, tiny], [
        { name: 'content.json', entry: 0 },
        { name: 'content.json', entry: 1 },
      ]);
    },
    message: duplicateEntryMessage('content.json'),
  },
  {
    name: 'a workbook inflating far past the size it declares',
    fileName: 'lying.xmind',
    bytes: () => craftedArchive([{ method: 8, ...zeroStream(BOMB_COPIES) }], [{ name: 'content.json', entry: 0, size: 1000 }]),
    message: invalidEntryMessage('content.json'),
  },
  {
    name: 'more entries than an archive may hold',
    fileName: 'entries.xmind',
    bytes: () => {
      const empty = { method: 0 as const, packed: new Uint8Array(0), size: 0 };
      const count = MAX_XMIND_ENTRIES + 1;
      return craftedArchive(
        Array.from({ length: count }, () => empty),
        Array.from({ length: count }, (_, i) => ({ name: `e/${i}`, entry: i })),
      );
    },
    message: TOO_LARGE,
  },
  {
    name: 'a workbook of 100,001 nodes',
    fileName: 'wider.xmind',
    bytes: () => wideWorkbook(100_000),
    message: TOO_MANY_NODES_MESSAGE,
  },
  {
    name: 'a workbook of 1,000,002 nodes',
    fileName: 'wide.xmind',
    bytes: () => wideWorkbook(1_000_001),
    message: TOO_MANY_NODES_MESSAGE,
  },
  {
    name: 'a workbook of more objects than any map holds',
    fileName: 'objects.xmind',
    bytes: () => workbook(`{"title":"x","extensions":[${'{},'.repeat(MAX_IMPORT_PARTS)}{}]}`),
    message: TOO_MANY_NODES_MESSAGE,
  },
  {
    name: 'a workbook nested 2,000 levels deep',
    fileName: 'deep.xmind',
    bytes: () => deepWorkbook(2000),
    message: TOO_DEEP_MESSAGE,
  },
  {
    name: 'a FreeMind map of 100,001 nodes',
    fileName: 'wide.mm',
    bytes: () => encoder.encode(`<map><node TEXT="r">${repeatedLines(100_000, '<node/>')}</node></map>`),
    message: TOO_MANY_NODES_MESSAGE,
  },
  {
    name: 'a FreeMind file of more elements than any map holds',
    fileName: 'elements.mm',
    bytes: () => encoder.encode(`<map><node TEXT="r">${repeatedLines(MAX_IMPORT_PARTS, '<x/>')}</node></map>`),
    message: TOO_MANY_NODES_MESSAGE,
  },
  {
    name: 'a WiseMapping map of 100,001 topics',
    fileName: 'wide.wxml',
    bytes: () => encoder.encode(`<map><topic central="true">${repeatedLines(100_000, '<TOPIC/>')}</topic></map>`),
    message: TOO_MANY_NODES_MESSAGE,
  },
  {
    name: 'a Markdown outline of 100,001 items',
    fileName: 'wide.md',
    bytes: () => encoder.encode(repeatedLines(100_001, '- item\n')),
    message: TOO_MANY_NODES_MESSAGE,
  },
  {
    name: 'a Quorrelstead export of 100,001 nodes',
    fileName: 'wide.qlstead',
    bytes: () =>
      encoder.encode(
        `{"format":"quorrelstead-tree","version":1,"root":{"id":"root","text":"r","children":[${'{"text":"n","children":[]},'.repeat(100_000)}{"text":"n","children":[]}]}}`,
      ),
    message: TOO_MANY_NODES_MESSAGE,
  },
  {
    name: 'a FreeMind file that is not valid UTF-8',
    fileName: 'broken.mm',
    bytes: () => Uint8Array.from([...encoder.encode('<map><node TEXT="Caf'), 0xe9, ...encoder.encode('"/></map>')]),
    message: 'Could not read "broken.mm": it holds bytes that are not valid UTF-8 text.',
  },
  {
    name: 'a picture named as a Markdown outline',
    fileName: 'holiday.md',
    bytes: () => Uint8Array.from([0x89, 0x50, 0x4e, 0x47, 0x0d, 0x0a, 0x1a, 0x0a, 0x00, 0x00, 0x00, 0x0d, 0x49, 0x48, 0x44, 0x52, 0xff, 0xd8]),
    message: 'Could not read "holiday.md": it holds bytes that are not valid UTF-8 text.',
  },
  {
    name: 'a Quorrelstead export whose text is not valid UTF-8',
    fileName: 'latin1.qlstead',
    bytes: () =>
      Uint8Array.from([...encoder.encode('{"format":"quorrelstead-tree","version":1,"root":{"id":"root","text":"Caf'), 0xe9, ...encoder.encode('","children":[]}}')]),
    message: 'Could not read "latin1.qlstead": it holds bytes that are not valid UTF-8 text.',
  },
  {
    name: 'a WiseMapping file in an encoding no browser knows',
    fileName: 'klingon.wxml',
    bytes: () => encoder.encode('<?xml version="1.0" encoding="x-klingon"?><map><topic text="a"/></map>'),
    message: 'Could not read "klingon.wxml": its encoding "x-klingon" is not supported.',
  },
];

export interface UnusualFile {
  name: string;
  fileName: string;
  bytes: () => Uint8Array;
  /** Text and notes of the root's children as read. */
  children: Array<[string, string]>;
}

function latin1(text: string): Uint8Array {
  return Uint8Array.from(text, (ch) => ch.charCodeAt(0));
}

function utf16le(text: string): Uint8Array {
  const out = new Uint8Array(2 + text.length * 2);
  out.set([0xff, 0xfe]);
  const view = new DataView(out.buffer);
  for (let i = 0; i < text.length; i++) view.setUint16(2 + 2 * i, text.charCodeAt(i), true);
  return out;
}

const DESSERT = 'Café crème brûlée';

export const unusualFiles: UnusualFile[] = [
  {
    name: 'a FreeMind map declared ISO-8859-1',
    fileName: 'latin1.mm',
    bytes: () => latin1(`<?xml version="1.0" encoding="ISO-8859-1"?>\n<map><node TEXT="r"><node TEXT="${DESSERT}"/></node></map>`),
    children: [[DESSERT, '']],
  },
  {
    name: 'a WiseMapping map declared iso-8859-1 in single quotes',
    fileName: 'latin1.wxml',
    bytes: () => latin1(`<?xml version='1.0' encoding='iso-8859-1'?><map><topic central="true"><topic text="${DESSERT}"/></topic></map>`),
    children: [[DESSERT, '']],
  },
  {
    name: 'an XMind XML workbook declared ISO-8859-1',
    fileName: 'latin1.xmind',
    bytes: () =>
      zipSync({
        'content.xml': latin1(
          `<?xml version="1.0" encoding="ISO-8859-1"?><xmap-content><sheet><topic><title>r</title><children><topics type="attached"><topic><title>${DESSERT}</title></topic></topics></children></topic></sheet></xmap-content>`,
        ),
      }),
    children: [[DESSERT, '']],
  },
  {
    name: 'a FreeMind map in UTF-16 with a byte-order mark',
    fileName: 'utf16.mm',
    bytes: () => utf16le(`<?xml version="1.0" encoding="UTF-16"?><map><node TEXT="r"><node TEXT="${DESSERT}"/></node></map>`),
    children: [[DESSERT, '']],
  },
  {
    name: 'a UTF-8 map whose byte-order mark overrules its declaration',
    fileName: 'bom.mm',
    bytes: () =>
      Uint8Array.from([0xef, 0xbb, 0xbf, ...encoder.encode(`<?xml version="1.0" encoding="ISO-8859-1"?><map><node TEXT="r"><node TEXT="${DESSERT}"/></node></map>`)]),
    children: [[DESSERT, '']],
  },
  {
    name: 'a Markdown outline saved with a byte-order mark',
    fileName: 'bom.md',
    bytes: () => Uint8Array.from([0xef, 0xbb, 0xbf, ...encoder.encode(`- ${DESSERT}\n  > Sweet`)]),
    children: [[DESSERT, 'Sweet']],
  },
  {
    name: 'WiseMapping notes in the older text attribute, escaped or plain',
    fileName: 'old-notes.wxml',
    bytes: () =>
      encoder.encode(
        '<map><topic central="true" text="r">' +
          '<topic text="a"><note text="Line%20one%0Atwo%u2019s%20%E9t%E9"/></topic>' +
          '<topic text="b"><note text="Up 5% today &amp; more"/></topic>' +
          '<topic text="c"><note text="ignored"><![CDATA[Content wins]]></note></topic>' +
          '</topic></map>',
      ),
    children: [
      ['a', 'Line one\ntwo’s été'],
      ['b', 'Up 5% today & more'],
      ['c', 'Content wins'],
    ],
  },
  {
    name: 'Freeplane rich text indented like its HTML',
    fileName: 'indented.mm',
    bytes: () =>
      encoder.encode(
        '<map version="freeplane 1.9.13"><node TEXT="r"><node><richcontent TYPE="NODE"><html>\n  <head>\n    \n  </head>\n  <body>\n' +
          '    <p>\n      Can be\n    </p>\n    <p>\n      \n    </p>\n    <p>\n      hidden\n    </p>\n  </body>\n</html></richcontent>' +
          '<richcontent TYPE="NOTE"><html><body>\n    <p>\n      First\n    </p>\n    \t\n    <p>\n      Second\n    </p>\n  </body></html></richcontent>' +
          '</node></node></map>',
      ),
    children: [['Can be\n\n      hidden', 'First\n\n      Second']],
  },
];
