import type { MapNode } from '../../workspace/document';
import { createImportedNode, finishImportedRoot } from '../importedNode';
import { assertImportDepth } from '../importLimits';
import { childElementsNamed, parseXmlDocument, XmlReadError } from '../xml/xmlDocument';

function orderOf(topic: Element): number {
  const order = parseInt(topic.getAttribute('order') ?? '', 10);
  return Number.isNaN(order) ? 0 : order;
}

/** Child topics in their `order` (Array.prototype.sort is stable). */
function sortedTopics(parent: Element): Element[] {
  return childElementsNamed(parent, 'topic').sort((a, b) => orderOf(a) - orderOf(b));
}

function sideFromPosition(topic: Element): 'left' | 'right' {
  const position = topic.getAttribute('position') ?? '';
  if (position === 'left' || position === 'right') return position;
  return parseFloat(position.split(',')[0]!) < 0 ? 'left' : 'right';
}

function topicText(topic: Element): string {
  if (topic.hasAttribute('text')) return topic.getAttribute('text')!;
  const textElement = childElementsNamed(topic, 'text')[0];
  return (textElement?.textContent ?? '').trim();
}

// Older files hold the note in a `text` attribute, some in the escaped form
// of JavaScript's `escape` ("%20" for a space, "%u2019" beyond Latin-1). Only
// a value made wholly of that form is unescaped: plain text keeps its percents.
const ESCAPED_TEXT = /^(?:[\w@*+\-./]|%u[0-9a-f]{4}|%[0-9a-f]{2})*$/i;
const ESCAPED_CHARACTER = /%u([0-9a-f]{4})|%([0-9a-f]{2})/gi;

function unescapeText(text: string): string {
  if (!text.includes('%') || !ESCAPED_TEXT.test(text)) return text;
  return text.replace(ESCAPED_CHARACTER, (_m, wide: string | undefined, byte: string | undefined) =>
    String.fromCharCode(parseInt(wide ?? byte!, 16)),
  );
}

function noteText(note: Element): string {
  const content = (note.textContent ?? '').trim();
  if (content || !note.hasAttribute('text')) return content;
  return unescapeText(note.getAttribute('text')!).trim();
}

function readTopic(topic: Element, depth: number, childrenHaveSides = false): MapNode {
  assertImportDepth(depth);
  const node = createImportedNode(topicText(topic));
  const color = topic.getAttribute('bgColor');
  if (color) node.color = color;
  node.collapsed = topic.getAttribute('shrink') === 'true';
  const note = childElementsNamed(topic, 'note')[0];
  if (note) node.notes = noteText(note);
  const url = childElementsNamed(topic, 'link')[0]?.getAttribute('url');
  if (url) node.urls = [{ url, label: '' }];
  node.children = sortedTopics(topic).map((child) =>
    childrenHaveSides ? readSidedTopic(child, depth + 1) : readTopic(child, depth + 1),
  );
  return node;
}

function readSidedTopic(topic: Element, depth: number): MapNode {
  const node = readTopic(topic, depth);
  node.side = sideFromPosition(topic);
  return node;
}

export function parseWiseMapping(text: string, title: string): MapNode {
  let doc: Document;
  try {
    doc = parseXmlDocument(text, 'topic');
  } catch (err) {
    if (err instanceof XmlReadError) throw new Error(`Invalid WiseMapping file: ${err.message}`);
    throw err;
  }
  const map = doc.getElementsByTagName('map')[0];
  if (!map) throw new Error('No <map> element found in WiseMapping file');
  const topLevel = childElementsNamed(map, 'topic');
  const central = topLevel.find((topic) => topic.getAttribute('central') === 'true') ?? topLevel[0];
  if (!central) throw new Error('No root topic found in WiseMapping file');

  // The central topic's children and the floating topics carry the sides.
  const root = readTopic(central, 1, true);
  const floating = sortedTopics(map).filter((topic) => topic !== central);
  root.children.push(...floating.map((topic) => readSidedTopic(topic, 2)));
  return finishImportedRoot(root, title);
}
