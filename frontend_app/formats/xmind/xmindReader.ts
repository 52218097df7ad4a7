import type { MapNode } from '../../workspace/document';
import { createImportedNode, finishImportedRoot } from '../importedNode';
import { assertImportDepth, ImportNodeCounter } from '../importLimits';
import { assertJsonPartCount } from '../importPartCounts';
import { decodeImportText, quotedFileName } from '../importText';
import { firstChildElement, parseXmlDocument, XmlReadError } from '../xml/xmlDocument';
import { decodeXmlText } from '../xml/xmlEncoding';
import { XmindArchive } from './xmindArchive';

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

function readJsonTopic(topic: Record<string, unknown>, depth: number, nodes: ImportNodeCounter): MapNode {
  assertImportDepth(depth);
  nodes.add();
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
    node.children = attached.filter(isObject).map((child) => readJsonTopic(child, depth + 1, nodes));
  }
  return node;
}

function readJsonWorkbook(text: string): MapNode {
  assertJsonPartCount(text);
  let workbook: unknown;
  try {
    workbook = JSON.parse(text);
  } catch {
    throw new Error('Invalid content.json in .xmind file');
  }
  const rootTopic = Array.isArray(workbook) ? member(workbook[0], 'rootTopic') : undefined;
  if (!isObject(rootTopic)) throw new Error('No root topic found in XMind file');
  return readJsonTopic(rootTopic, 1, new ImportNodeCounter());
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
    doc = parseXmlDocument(text, 'topic');
  } catch (err) {
    if (err instanceof XmlReadError) throw new Error('Invalid content.xml in .xmind file');
    throw err;
  }
  const sheets = doc.getElementsByTagNameNS('*', 'sheet');
  for (let i = 0; i < sheets.length; i++) {
    const rootTopic = firstChildElement(sheets[i]!, 'topic');
    if (rootTopic) return readXmlTopic(rootTopic, 1);
  }
  throw new Error('No root topic found in XMind XML file');
}

/** Reads the first sheet of an XMind workbook, JSON or XML; `fileName` names the file in messages. */
export function xmindToTree(bytes: Uint8Array, title: string, fileName?: string): MapNode {
  const archive = new XmindArchive(bytes);
  const source = (entry: string) => `${entry} in ${fileName ? quotedFileName(fileName) : 'the .xmind file'}`;
  let root: MapNode;
  if (archive.has('content.json')) {
    root = readJsonWorkbook(decodeImportText(archive.read('content.json'), source('content.json')));
  } else if (archive.has('content.xml')) {
    root = readXmlWorkbook(decodeXmlText(archive.read('content.xml'), source('content.xml')));
  } else {
    throw new Error('Unrecognized .xmind file: no content.json or content.xml found');
  }
  return finishImportedRoot(root, title);
}
