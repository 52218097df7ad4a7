import type { MapNode } from '../workspace/document';

export const PRODUCT_SITE = 'https://quorrelstead.app';

export function formatPublicSize(bytes: number): string {
  if (bytes < 1024) return `${bytes} B`;
  if (bytes < 1024 * 1024) return `${Math.round(bytes / 1024)} KB`;
  return `${Math.round(bytes / (1024 * 1024))} MB`;
}

/** The root and every descendant. */
export function countNodes(root: MapNode): number {
  let count = 0;
  const stack: unknown[] = [root];
  while (stack.length > 0) {
    const node = stack.pop() as MapNode;
    count += 1;
    if (Array.isArray(node.children)) for (const child of node.children) if (child && typeof child === 'object') stack.push(child);
  }
  return count;
}

export function reportPageAddress(publicationId: string): string {
  return `${PRODUCT_SITE}/contact/?subject=${encodeURIComponent('Report a published map')}&ref=${encodeURIComponent(publicationId)}`;
}

/** The markup that embeds a published map; the id is percent-encoded and the attribute escaped, so no id breaks out of it. */
export function embedCode(origin: string, publishId: string): string {
  const src = escapeAttribute(`${origin}/embed/${encodeURIComponent(publishId)}`);
  return `<iframe src="${src}" width="800" height="600" style="border:0" loading="lazy" allowfullscreen></iframe>`;
}

function escapeAttribute(text: string): string {
  return text.replace(/&/g, '&amp;').replace(/"/g, '&quot;').replace(/</g, '&lt;').replace(/>/g, '&gt;');
}
