import { strFromU8, unzipSync } from 'fflate';
import type { MapNode } from '../../workspace/document';
import { createImportedNode, finishImportedRoot } from '../importedNode';
import { assertImportDepth } from '../importDepth';
import { firstChildElement, parseXmlDocument } from '../xml/xmlDocument';

// Only the workbook entry is ever inflated, and only up to these bounds, so a
// small archive cannot expand into gigabytes of memory.
export const MAX_XMIND_ARCHIVE_BYTES = 256 * 1024 * 1024;
export const MAX_XMIND_ENTRY_BYTES = 64 * 1024 * 1024;
export const MAX_XMIND_ENTRIES = 10_000;

const NOT_A_ZIP = 'Could not read .xmind file — not a valid ZIP archive';
const TOO_LARGE = 'The .xmind file is too large to import.';
const WORKBOOK_ENTRIES = new Set(['content.json', 'content.xml']);

class ArchiveRefused extends Error {}

function readWorkbookEntries(bytes: Uint8Array): Record<string, Uint8Array> {
  if (bytes.length > MAX_XMIND_ARCHIVE_BYTES) throw new Error(TOO_LARGE);
  let entries = 0;
  try {
    return unzipSync(bytes, {
      filter(file) {
        entries += 1;
        if (entries > MAX_XMIND_ENTRIES) throw new ArchiveRefused(TOO_LARGE);
        if (file.compression !== 0 && file.compression !== 8) throw new ArchiveRefused(NOT_A_ZIP);
        if (!WORKBOOK_ENTRIES.has(file.name)) return false;
        if (file.originalSize > MAX_XMIND_ENTRY_BYTES) throw new ArchiveRefused(TOO_LARGE);
        return true;
      },
    });
  } catch (err) {
    throw new Error(err instanceof ArchiveRefused ? err.message : NOT_A_ZIP);
  }
}

function isObject(value: unknown): value is Record<string, unknown> {
  return typeof value === 'object' && value !== null && !Array.isArray(value);
}

function member(value: unknown, ...path: string[]): unknown {
  let current = value;
  for (const key of path) {
    if (!isObject(current)) return undefined;
    current = current[key];
  }
  return current;
}

function textOf(value: unknown): string {
  return typeof value === 'string' || typeof value === 'number' ? String(value) : '';
}

function readJsonTopic(topic: Record<string, unknown>, depth: number): MapNode {
  assertImportDepth(depth);
  const node = createImportedNode(textOf(topic.title));
  const notes = textOf(member(topic, 'notes', 'plain', 'content')).trim();
  if (notes) node.notes = notes;
  if (typeof topic.href === 'string') node.urls = [{ url: topic.href, label: '' }];
  const properties = member(topic, 'style', 'properties');
  for (const key of ['background-color', 'fill-color', 'svg:fill']) {
    const color = member(properties, key);
    if (color !== undefined) {
      node.color = textOf(color) || null;
      break;
    }
  }
  const attached = member(topic, 'children', 'attached');
  if (Array.isArray(attached)) {
    node.children = attached.filter(isObject).map((child) => readJsonTopic(child, depth + 1));
  }
  return node;
}

function readJsonWorkbook(text: string): MapNode {
  let workbook: unknown;
  try {
    workbook = JSON.parse(text);
  } catch {
    throw new Error('Invalid content.json in .xmind file');
  }
  const rootTopic = Array.isArray(workbook) ? member(workbook[0], 'rootTopic') : undefined;
  if (!isObject(rootTopic)) throw new Error('No root topic found in XMind file');
  return readJsonTopic(rootTopic, 1);
}

function readXmlTopic(topic: Element, depth: number): MapNode {
  assertImportDepth(depth);
  const title = firstChildElement(topic, 'title');
  const node = createImportedNode((title?.textContent ?? '').trim());
  // Older workbooks hold the note directly in `plain`, newer ones in
  // `plain › content`; the text of `plain` covers both.
  const notesElement = firstChildElement(topic, 'notes');
  const plain = notesElement ? firstChildElement(notesElement, 'plain') : null;
  const notes = (plain?.textContent ?? '').trim();
  if (notes) node.notes = notes;
  const href = topic.getAttribute('xlink:href') ?? topic.getAttribute('href');
  if (href) node.urls = [{ url: href, label: '' }];
  const children = firstChildElement(topic, 'children');
  if (children) {
    for (let group = children.firstElementChild; group; group = group.nextElementSibling) {
      if (group.localName !== 'topics' || group.getAttribute('type') !== 'attached') continue;
      for (let child = group.firstElementChild; child; child = child.nextElementSibling) {
        if (child.localName === 'topic') node.children.push(readXmlTopic(child, depth + 1));
      }
    }
  }
  return node;
}

function readXmlWorkbook(text: string): MapNode {
  let doc: Document;
  try {
    doc = parseXmlDocument(text);
  } catch {
    throw new Error('Invalid content.xml in .xmind file');
  }
  const sheets = doc.getElementsByTagNameNS('*', 'sheet');
  for (let i = 0; i < sheets.length; i++) {
    const rootTopic = firstChildElement(sheets[i]!, 'topic');
    if (rootTopic) return readXmlTopic(rootTopic, 1);
  }
  throw new Error('No root topic found in XMind XML file');
}

/** Reads the first sheet of an XMind workbook, JSON or XML. */
export function xmindToTree(bytes: Uint8Array, title: string): MapNode {
  const entries = readWorkbookEntries(bytes);
  const json = entries['content.json'];
  const xml = entries['content.xml'];
  let root: MapNode;
  if (json) root = readJsonWorkbook(strFromU8(json));
  else if (xml) root = readXmlWorkbook(strFromU8(xml));
  else throw new Error('Unrecognized .xmind file: no content.json or content.xml found');
  return finishImportedRoot(root, title);
}
