import { walkAroundNodes, type MapNode } from '../../workspace/document';
import { escapeXmlNamed, stripXmlForbiddenChars } from '../xml/xmlText';

const FREEMIND_COMMENT =
  '<!-- To view this file, download free mind mapping software FreeMind from https://freemind.sourceforge.io/ -->';

type Escape = (text: string) => string;

/** FreeMind keeps its files pure ASCII: everything else is a reference. */
function escapeFreeMind(text: string): string {
  let out = '';
  for (const ch of stripXmlForbiddenChars(text)) {
    const code = ch.codePointAt(0)!;
    if (ch === '<') out += '&lt;';
    else if (ch === '>') out += '&gt;';
    else if (ch === '&') out += '&amp;';
    else if (ch === '"') out += '&quot;';
    else if (ch === "'") out += '&apos;';
    else if (code < 32 || code > 126) out += `&#x${code.toString(16)};`;
    else out += ch;
  }
  return out;
}

function escapeFreePlane(text: string): string {
  return escapeXmlNamed(stripXmlForbiddenChars(text));
}

function cleanNotes(node: MapNode): string {
  return stripXmlForbiddenChars(node.notes ?? '').trim();
}

function notesHtml(notes: string, escape: Escape): string {
  const paragraphs = notes
    .split(/\n{2,}/)
    .map((paragraph) => `<p>${paragraph.split('\n').map(escape).join('<br/>')}</p>`)
    .join('');
  return `<html><head/><body>${paragraphs}</body></html>`;
}

function attributes(pairs: Array<[string, string | null | undefined]>, escape: Escape): string {
  return pairs
    .filter((pair): pair is [string, string] => typeof pair[1] === 'string')
    .map(([name, value]) => `${name}="${escape(value)}"`)
    .join(' ');
}

function firstLink(node: MapNode): string | undefined {
  return node.urls?.[0]?.url;
}

function sideOf(node: MapNode): string | undefined {
  return typeof node.side === 'string' && node.side ? node.side : undefined;
}

export function toFreeMind(root: MapNode): string {
  const lines = ['<map version="1.1.0">', FREEMIND_COMMENT];
  walkAroundNodes<boolean>(root, 0, (node, { depth }) => {
    const attrs = attributes(
      [
        ['COLOR', node.color || undefined],
        ['FOLDED', node.collapsed ? 'true' : undefined],
        ['LINK', firstLink(node)],
        ['POSITION', depth === 1 ? sideOf(node) : undefined],
        ['TEXT', (node.text ?? '').replace(/\0/g, ' ')],
      ],
      escapeFreeMind,
    );
    const notes = cleanNotes(node);
    const children = node.children ?? [];
    if (!notes && children.length === 0) {
      lines.push(`<node ${attrs}/>`);
      return false;
    }
    lines.push(`<node ${attrs}>`);
    if (notes) lines.push(`<richcontent TYPE="NOTE">${notesHtml(notes, escapeFreeMind)}</richcontent>`);
    return true;
  }, (_node, opened) => {
    if (opened) lines.push('</node>');
  });
  lines.push('</map>');
  return `${lines.join('\n')}\n`;
}

export function toFreePlane(root: MapNode): string {
  const lines = ['<?xml version="1.0" encoding="UTF-8"?>', '<map version="freeplane 1.9.0">'];
  const stamp = Date.now();
  let counter = 0;
  walkAroundNodes<string | null>(root, 1, (node, { depth }) => {
    counter += 1;
    const indent = ' '.repeat(2 * depth);
    const attrs = attributes(
      [
        ['TEXT', node.text ?? ''],
        ['ID', `ID_${stamp}${counter}`],
        ['COLOR', node.color || undefined],
        ['POSITION', sideOf(node)],
        ['FOLDED', node.collapsed ? 'true' : undefined],
        ['LINK', firstLink(node)],
      ],
      escapeFreePlane,
    );
    const notes = cleanNotes(node);
    const children = node.children ?? [];
    if (!notes && children.length === 0) {
      lines.push(`${indent}<node ${attrs}/>`);
      return null;
    }
    lines.push(`${indent}<node ${attrs}>`);
    if (notes) {
      lines.push(`${indent}  <richcontent TYPE="NOTE">`);
      lines.push(`${indent}    ${notesHtml(notes, escapeFreePlane)}`);
      lines.push(`${indent}  </richcontent>`);
    }
    return indent;
  }, (_node, openedAt) => {
    if (openedAt !== null) lines.push(`${openedAt}</node>`);
  });
  lines.push('</map>');
  return lines.join('\n');
}
