import { walkAroundNodes, type MapNode } from '../../workspace/document';
import { formatOutlineDate } from './outlineDates';

export interface OutlineOptions {
  /** Locale of the date lines; the user's own when absent. */
  locale?: string;
}

/** Backslashes first, then the characters Markdown would read as markup. */
export function escapeOutlineText(text: string): string {
  return text.replace(/\\/g, '\\\\').replace(/[`*_[\]]/g, '\\$&');
}

function linePrefix(node: MapNode): string {
  let prefix = '';
  if (node.checked === true) prefix += '[x] ';
  else if (node.checked === false) prefix += '[ ] ';
  if (typeof node.progress === 'number') prefix += `[${node.progress}%] `;
  if (node.icons && node.icons.length > 0) prefix += `${node.icons.map((name) => `:${name}:`).join(' ')} `;
  return prefix;
}

function detailLines(node: MapNode, options: OutlineOptions): string[] {
  const lines: string[] = [];
  const notes = (node.notes ?? '').trim();
  if (notes) for (const line of notes.split('\n')) lines.push(`> ${line}`);
  if (node.tags && node.tags.length > 0) lines.push(`Tags: ${node.tags.map((tag) => `#${tag}`).join(' ')}`);
  const dates: string[] = [];
  if (node.startDate) dates.push(`Start: ${formatOutlineDate(node.startDate, options.locale)}`);
  if (node.endDate) dates.push(`End: ${formatOutlineDate(node.endDate, options.locale)}`);
  if (dates.length > 0) lines.push(`📅 ${dates.join(' · ')}`);
  for (const file of node.attachments ?? []) {
    lines.push(`📎 ${file.name} (${(file.size_bytes / 1024).toFixed(1)} KB)`);
  }
  for (const link of node.urls ?? []) {
    lines.push(`🔗 ${link.label ? `${escapeOutlineText(link.label)} ` : ''}<${link.url}>`);
  }
  return lines;
}

/** The map as a Markdown outline: a heading for the map, bullets for nodes. */
export function toMarkdown(root: MapNode, mapName: string, options: OutlineOptions = {}): string {
  const lines: string[] = [];
  const writeNode = (node: MapNode, { depth }: { depth: number }): void => {
    const text = linePrefix(node) + escapeOutlineText(node.text ?? '');
    let detailIndent: string;
    if (depth === 0) {
      lines.push(`# ${text}`);
      detailIndent = '  ';
    } else {
      lines.push(`${' '.repeat(2 * (depth - 1))}- ${text}`);
      detailIndent = ' '.repeat(2 * (depth + 1));
    }
    for (const detail of detailLines(node, options)) lines.push(detailIndent + detail);
  };
  const name = mapName.trim();
  if (name) {
    lines.push(`# ${escapeOutlineText(name)}`, '');
    walkAroundNodes(root, 1, writeNode);
  } else {
    walkAroundNodes(root, 0, writeNode);
  }
  return lines.join('\n');
}
