import { forEachNode, type MapNode, type NodeAttachmentRef } from '../document';

/** Every file the map knows, by id and (newest upload) by name, to resolve note links. */
export interface AttachmentIndex {
  byId: ReadonlyMap<string, NodeAttachmentRef>;
  byName: ReadonlyMap<string, NodeAttachmentRef>;
}

/** The tree's references, with the service's entries laid over those of the same id. */
export function buildAttachmentIndex(root: MapNode, fromService: readonly NodeAttachmentRef[] = []): AttachmentIndex {
  const byId = new Map<string, NodeAttachmentRef>();
  forEachNode(root, (node) => {
    if (!Array.isArray(node.attachments)) return;
    for (const reference of node.attachments) byId.set(reference.attachment_id, reference);
  });
  for (const reference of fromService) byId.set(reference.attachment_id, { ...byId.get(reference.attachment_id), ...reference });
  const byName = new Map<string, NodeAttachmentRef>();
  for (const reference of byId.values()) {
    const name = (reference.name ?? '').trim().toLowerCase();
    if (!name) continue;
    const known = byName.get(name);
    if (!known || String(reference.uploaded_at) > String(known.uploaded_at)) byName.set(name, reference);
  }
  return { byId, byName };
}

/** The file a note link names: by its id, else by its text (without "Attachment:") as the newest file of that name. */
export function resolveAttachment(index: AttachmentIndex, id: string, linkText: string): NodeAttachmentRef | undefined {
  const found = index.byId.get(id);
  if (found) return found;
  const name = linkText.replace(/^\s*attachment:\s*/i, '').trim().toLowerCase();
  return name ? index.byName.get(name) : undefined;
}

export function isPictureReference(reference: NodeAttachmentRef): boolean {
  return (
    reference.preview_kind === 'image' ||
    (reference.preview_content_type ?? '').startsWith('image/') ||
    (reference.content_type ?? '').startsWith('image/')
  );
}

const LINKED_ID = /attachment:\/\/([0-9A-Za-z-]{12,})/g;

/** The files a note links to, in order of first appearance, as the index knows them. */
export function linkedAttachments(text: string, index: AttachmentIndex): NodeAttachmentRef[] {
  const seen = new Set<string>();
  const out: NodeAttachmentRef[] = [];
  for (const match of text.matchAll(LINKED_ID)) {
    const id = match[1];
    if (seen.has(id)) continue;
    seen.add(id);
    const reference = index.byId.get(id);
    if (reference) out.push(reference);
  }
  return out;
}
