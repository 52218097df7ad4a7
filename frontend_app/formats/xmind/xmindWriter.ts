import { strToU8, zipSync } from 'fflate';
import { stringifyJson, walkAroundNodes, type MapNode } from '../../workspace/document';

export const XMIND_MIME_TYPE = 'application/vnd.xmind.workbook';

const MANIFEST = [
  '<?xml version="1.0" encoding="UTF-8"?>',
  '<manifest xmlns="urn:xmind:xmap:xmlns:manifest:1.0">',
  '  <file-entry full-path="content.json" media-type="application/json"/>',
  '</manifest>',
].join('\n');

interface XmindTopic {
  id: string;
  title: string;
  notes?: { plain: { content: string } };
  href?: string;
  style?: { properties: { 'background-color': string } };
  children?: { attached: XmindTopic[] };
}

function buildTopics(root: MapNode): XmindTopic {
  let counter = 0;
  let top: XmindTopic | undefined;
  walkAroundNodes<XmindTopic>(root, 0, (node, { parent }) => {
    counter += 1;
    const result: XmindTopic = {
      id: `topic-${counter}-${Math.random().toString(36).slice(2, 7)}`,
      title: node.text ?? '',
    };
    const notes = (node.notes ?? '').trim();
    if (notes) result.notes = { plain: { content: notes } };
    const href = node.urls?.[0]?.url;
    if (href) result.href = href;
    if (node.color) result.style = { properties: { 'background-color': node.color } };
    if ((node.children ?? []).length > 0) result.children = { attached: [] };
    if (parent) parent.children!.attached.push(result);
    else top = result;
    return result;
  });
  return top!;
}

/** A minimal one-sheet JSON workbook. */
export function treeToXmind(root: MapNode, mapName: string): Blob {
  const sheets = [{ id: 'sheet-1', title: mapName || 'Sheet 1', rootTopic: buildTopics(root) }];
  const archive = zipSync({
    'content.json': [strToU8(stringifyJson(sheets, 2)!), { level: 6 }],
    'META-INF/manifest.xml': [strToU8(MANIFEST), { level: 0 }],
  });
  return new Blob([archive as Uint8Array<ArrayBuffer>], { type: XMIND_MIME_TYPE });
}
