import { walkAroundNodes, type MapNode } from '../../workspace/document';
import { cdataSection, escapeXmlNamed, stripXmlForbiddenChars } from '../xml/xmlText';

function attribute(name: string, value: string): string {
  return `${name}="${escapeXmlNamed(stripXmlForbiddenChars(value))}"`;
}

/** Placement in the other program's coordinates: the side decides the sign. */
function positionOf(side: string, depth: number, index: number): string {
  const x = (side === 'left' ? -1 : 1) * (150 + 40 * depth);
  return `${x},${80 * index - 40}`;
}

export function toWiseMapping(root: MapNode): string {
  const lines = ['<map version="tango" layout="mindmap">'];
  let counter = 0;
  interface Written {
    side: string;
    closing: string | null;
  }
  walkAroundNodes<Written>(root, 1, (node, { depth, index, parent }) => {
    counter += 1;
    const parentSide = parent?.side ?? 'right';
    const isRoot = depth === 1;
    const ownSide = typeof node.side === 'string' && node.side ? node.side : parentSide;
    // The root's children without a side of their own are on the right.
    const side = isRoot ? 'right' : ownSide;
    const indent = ' '.repeat(2 * depth);
    const text = stripXmlForbiddenChars(node.text ?? '');
    const notes = stripXmlForbiddenChars(node.notes ?? '').trim();
    const children = node.children ?? [];

    const attrs = isRoot ? ['central="true"'] : [attribute('position', positionOf(side, depth, index)), `order="${index}"`];
    if (text && !text.includes('\n')) attrs.push(attribute('text', text));
    attrs.push(`id="${counter}"`);
    if (node.color) attrs.push(attribute('bgColor', node.color));
    if (node.collapsed && children.length > 0 && !isRoot) attrs.push('shrink="true"');

    const inner: string[] = [];
    if (text.includes('\n')) inner.push(`${indent}  <text>${cdataSection(text)}</text>`);
    if (notes) inner.push(`${indent}  <note>${cdataSection(notes)}</note>`);
    const url = node.urls?.[0]?.url;
    if (url) inner.push(`${indent}  <link ${attribute('url', url)} urlType="url"/>`);

    const open = `${indent}<topic ${attrs.join(' ')}`;
    if (inner.length === 0 && children.length === 0) {
      lines.push(`${open}/>`);
      return { side, closing: null };
    }
    lines.push(`${open}>`, ...inner);
    return { side, closing: `${indent}</topic>` };
  }, (_node, { closing }) => {
    if (closing !== null) lines.push(closing);
  });
  lines.push('</map>');
  return lines.join('\n');
}
