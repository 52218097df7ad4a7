import type { MapNode } from '../../workspace/document';
import { createImportedNode } from '../importedNode';
import { ImportNodeCounter, MAX_IMPORT_NODES } from '../importLimits';
import type { OutlineOptions } from './markdownWriter';
import { readOutlineDate } from './outlineDates';

// List items always sit below the headings they follow: their level is the
// innermost heading's level plus this offset plus their nesting step.
const LIST_LEVEL_OFFSET = 7;

const FRONT_MATTER = /^(---|\+\+\+)\n(?:[\s\S]*?\n)?\1[ \t]*(?:\n|$)/;
const RULE_LINE = /^(?:\*{3,}|_{3,}|-{3}|\+{3,})$/;
const HEADING = /^(#{1,6})\s+(.*)$/;
const LIST_ITEM = /^([ \t]*)(?:[-*+]|\d+[.)])\s+(.*)$/;
const CHECKBOX = /^\[([ xX])\]\s+/;
const PROGRESS = /^\[(\d{1,3})%\]\s+/;
const ICON = /^:([A-Za-z0-9]+):\s+/;
const TAGS_LINE = /^Tags:\s*(.*)$/;
const DATES_LINE = /^📅\s*(.*)$/;
const ATTACHMENT_LINE = /^📎\s*(.+?)\s+\((\d+(?:\.\d+)?)\s*KB\)$/;
const LINK_LINE = /^🔗\s*(.*?)\s*<([^<>]+)>$/;
const CALLOUT = /^\[![A-Za-z]+\]\s*/;
const DETAIL_LINES = [TAGS_LINE, DATES_LINE, ATTACHMENT_LINE, LINK_LINE];

// Markers preceded by a backslash are escaped characters, not markup. Spans
// never contain their own marker character, which keeps every pattern linear
// on long lines.
type CleaningStep = [RegExp, string | ((...groups: string[]) => string)] | ((text: string) => string);

/** Removes HTML comments by scanning, so unclosed openers cost no backtracking. */
function stripHtmlComments(text: string): string {
  let out = '';
  let from = 0;
  for (;;) {
    const open = text.indexOf('<!--', from);
    const close = open < 0 ? -1 : text.indexOf('-->', open + 4);
    if (close < 0) return out + text.slice(from);
    out += text.slice(from, open);
    from = close + 3;
  }
}

const CLEANING_STEPS: CleaningStep[] = [
  [/\[\[([^\]|]+)(?:\|([^\]]+))?\]\]/g, (_m, target, alias) => alias ?? target!],
  [/!\[([^\]]*)\]\([^)]*\)/g, '$1'],
  [/(?<!\\)\*\*([^*]+?)(?<!\\)\*\*/g, '$1'],
  [/(?<!\\)__([^_]+?)(?<!\\)__/g, '$1'],
  [/(?<!\\)\*([^*]+?)(?<!\\)\*/g, '$1'],
  [/(?<![\\\w])_([^_]+?)(?<!\\)_(?!\w)/g, '$1'],
  [/~~([^~]+?)~~/g, '$1'],
  [/==([^=]+?)==/g, '$1'],
  [/(?<!\\)`([^`]+)(?<!\\)`/g, '$1'],
  [/(?<!\\)\[([^\]]*)(?<!\\)\]\([^)]*\)/g, '$1'],
  [/(^|\s)#\p{L}[\p{L}\p{N}_]*/gu, '$1'],
  stripHtmlComments,
  [/^#+\s*/, ''],
  [/ {2,}/g, ' '],
];

/** Reduces inline Markdown to the plain text a node shows. */
export function cleanOutlineText(text: string): string {
  let out = text;
  for (const step of CLEANING_STEPS) {
    out = typeof step === 'function' ? step(out) : out.replace(step[0], step[1] as string);
  }
  return out.trim();
}

interface LinePrefix {
  checked: boolean | null;
  progress: number | null;
  icons: string[];
  rest: string;
}

function splitPrefix(text: string): LinePrefix {
  let rest = text;
  let checked: boolean | null = null;
  let progress: number | null = null;
  const icons: string[] = [];
  let m = CHECKBOX.exec(rest);
  if (m) {
    checked = m[1] !== ' ';
    rest = rest.slice(m[0].length);
  }
  m = PROGRESS.exec(rest);
  if (m) {
    progress = Math.min(100, Number(m[1]));
    rest = rest.slice(m[0].length);
  }
  while ((m = ICON.exec(rest))) {
    icons.push(m[1]!);
    rest = rest.slice(m[0].length);
  }
  return { checked, progress, icons, rest };
}

function nodeFromPrefix(prefix: LinePrefix, checked: boolean | null): MapNode {
  const node = createImportedNode(cleanOutlineText(prefix.rest));
  node.checked = checked;
  node.progress = prefix.progress;
  node.icons = prefix.icons;
  return node;
}

/** Applies a detail line to the node it follows; false when it is none. */
function applyDetailLine(node: MapNode, line: string, options: OutlineOptions): boolean {
  let m = TAGS_LINE.exec(line);
  if (m) {
    const tags = m[1]!
      .split(/\s+/)
      .map((tag) => tag.replace(/^#/, ''))
      .filter(Boolean);
    node.tags = [...(node.tags ?? []), ...tags];
    return true;
  }
  m = DATES_LINE.exec(line);
  if (m) {
    for (const part of m[1]!.split(/\s+·\s+/)) {
      const start = /^Start:\s+(.*)$/.exec(part);
      const end = /^End:\s+(.*)$/.exec(part);
      if (start) node.startDate = readOutlineDate(start[1]!, options.locale);
      else if (end) node.endDate = readOutlineDate(end[1]!, options.locale);
    }
    return true;
  }
  m = ATTACHMENT_LINE.exec(line);
  if (m) {
    node.attachments = [
      ...(node.attachments ?? []),
      {
        attachment_id: '',
        name: m[1]!,
        content_type: 'application/octet-stream',
        size_bytes: Math.round(Number(m[2]) * 1024),
        uploaded_at: '',
      },
    ] as MapNode['attachments'];
    return true;
  }
  m = LINK_LINE.exec(line);
  if (m) {
    node.urls = [...(node.urls ?? []), { label: m[1]!.trim(), url: m[2]! }];
    return true;
  }
  return false;
}

function indentWidth(indent: string): number {
  let width = 0;
  for (const ch of indent) width += ch === '\t' ? 4 : 1;
  return width;
}

/** Folds the wrappers an export adds around the map's own root. */
function collapseRoot(root: MapNode): MapNode {
  let hand = root;
  let steps = 0;
  while (hand.children.length === 1 && hand.children[0]!.text === hand.text) {
    const child = hand.children[0]!;
    child.id = hand.id;
    hand = child;
    steps++;
  }
  if (steps > 0 && hand.children.length === 1) hand = hand.children[0]!;
  hand.text = root.text;
  return hand;
}

/** One line at a time: a file of millions of lines is refused before they all exist. */
function* lines(text: string): Generator<string> {
  let from = 0;
  for (let end = text.indexOf('\n'); end >= 0; end = text.indexOf('\n', from)) {
    yield text.slice(from, end);
    from = end + 1;
  }
  yield text.slice(from);
}

function isSkippedLine(trimmed: string): boolean {
  return !trimmed || RULE_LINE.test(trimmed) || trimmed.startsWith('<!--');
}

function addsToPreviousNode(trimmed: string): boolean {
  return trimmed.startsWith('>') || DETAIL_LINES.some((pattern) => pattern.test(trimmed));
}

function lineCountAbove(text: string, limit: number): boolean {
  let count = 1;
  for (let at = text.indexOf('\n'); at >= 0; at = text.indexOf('\n', at + 1)) {
    if (++count > limit) return true;
  }
  return false;
}

/**
 * Counts the nodes the outline will make before any is made: the reading
 * itself costs far more per line than telling which lines make nodes.
 * Headings, list items and plain lines do; detail and quote lines add to the
 * node before them. Each takes a line of its own, so shorter texts are not
 * counted at all.
 */
function assertOutlineNodeCount(body: string): void {
  if (!lineCountAbove(body, MAX_IMPORT_NODES - 1)) return;
  const nodes = new ImportNodeCounter();
  nodes.add();
  for (const rawLine of lines(body)) {
    const line = rawLine.trimEnd();
    const trimmed = line.trim();
    if (isSkippedLine(trimmed)) continue;
    if (HEADING.test(line) || LIST_ITEM.test(line) || !addsToPreviousNode(trimmed)) nodes.add();
  }
}

/** Reads any Markdown file as an outline; fails only on more nodes than an import may hold. */
export function parseMarkdownOutline(text: string, title: string, options: OutlineOptions = {}): MapNode {
  const body = text.trimStart().replace(FRONT_MATTER, '');
  assertOutlineNodeCount(body);
  const root = createImportedNode(title);
  const stack: Array<{ node: MapNode; level: number }> = [{ node: root, level: 0 }];
  let current = root;

  const parentAt = (level: number): MapNode => {
    while (stack.length > 1 && stack[stack.length - 1]!.level >= level) stack.pop();
    return stack[stack.length - 1]!.node;
  };
  const open = (node: MapNode, level: number): void => {
    parentAt(level).children.push(node);
    stack.push({ node, level });
    current = node;
  };
  const innermostHeadingLevel = (): number => {
    for (let i = stack.length - 1; i > 0; i--) {
      if (stack[i]!.level < LIST_LEVEL_OFFSET) return stack[i]!.level;
    }
    return 0;
  };

  for (const rawLine of lines(body)) {
    const line = rawLine.trimEnd();
    const trimmed = line.trim();
    if (isSkippedLine(trimmed)) continue;

    const heading = HEADING.exec(line);
    if (heading) {
      const prefix = splitPrefix(heading[2]!.trim());
      open(nodeFromPrefix(prefix, prefix.checked), heading[1]!.length);
      continue;
    }

    const item = LIST_ITEM.exec(line);
    if (item) {
      let rest = item[2]!;
      let checked: boolean | null = null;
      const box = CHECKBOX.exec(rest);
      if (box) {
        checked = box[1] !== ' ';
        rest = rest.slice(box[0].length);
      }
      const level = innermostHeadingLevel() + LIST_LEVEL_OFFSET + Math.floor(indentWidth(item[1]!) / 2);
      open(nodeFromPrefix(splitPrefix(rest), checked), level);
      continue;
    }

    if (applyDetailLine(current, trimmed, options)) continue;

    if (trimmed.startsWith('>')) {
      const quoted = trimmed.slice(1).replace(/^ /, '').replace(CALLOUT, '');
      if (quoted.trim()) current.notes = current.notes ? `${current.notes}\n${quoted}` : quoted;
      continue;
    }

    const plain = createImportedNode(cleanOutlineText(line));
    stack[stack.length - 1]!.node.children.push(plain);
    current = plain;
  }

  if (root.children.length === 0) root.children.push(createImportedNode('Imported content'));
  const collapsed = collapseRoot(root);
  collapsed.id = 'root';
  return collapsed;
}
