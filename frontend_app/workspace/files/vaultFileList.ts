import type { AttachmentRecord } from '../../storage/records';
import { ROOT_ID, type MapDocument, type MapNode, type NodeAttachmentRef } from '../document';

/** The plain role members the workspace writes into a file's `encryption_meta`. */
export const FILE_ROLE = {
  primary: 'primary',
  preview: 'preview',
  vaultPreview: 'vault_preview',
} as const;

export function fileRole(record: Pick<AttachmentRecord, 'encryption_meta'>): unknown {
  const meta = record.encryption_meta;
  return typeof meta === 'object' && meta !== null ? meta.quillmoss_role : undefined;
}

/** The files a person sees: neither node-file previews nor the two vault previews. */
export function visibleFiles(records: readonly AttachmentRecord[]): AttachmentRecord[] {
  return records.filter((record) => {
    const role = fileRole(record);
    return role !== FILE_ROLE.preview && role !== FILE_ROLE.vaultPreview;
  });
}

const newestFirst = (a: { uploaded_at: string }, b: { uploaded_at: string }) =>
  a.uploaded_at < b.uploaded_at ? 1 : a.uploaded_at > b.uploaded_at ? -1 : 0;

/** Node id → the node references of the service's visible files, newest first ("root" for files without a node). */
export function nodeAttachmentsFromFiles(records: readonly AttachmentRecord[]): Map<string, NodeAttachmentRef[]> {
  const previews = new Map<string, AttachmentRecord>();
  for (const record of records) {
    const of = record.encryption_meta?.preview_of_attachment_id;
    if (fileRole(record) === FILE_ROLE.preview && typeof of === 'string') previews.set(of, record);
  }
  const groups = new Map<string, NodeAttachmentRef[]>();
  for (const record of visibleFiles(records)) {
    const preview = previews.get(record.id);
    const kind = preview?.encryption_meta?.preview_kind;
    const reference: NodeAttachmentRef = {
      attachment_id: record.id,
      preview_attachment_id: preview?.id ?? null,
      name: record.name,
      content_type: record.content_type,
      size_bytes: record.size_bytes,
      preview_content_type: preview?.content_type ?? null,
      uploaded_at: record.uploaded_at,
    };
    if (kind === 'image' || kind === 'card') reference.preview_kind = kind;
    const nodeId = record.node_id || ROOT_ID;
    const group = groups.get(nodeId) ?? [];
    group.push(reference);
    groups.set(nodeId, group);
  }
  for (const group of groups.values()) group.sort(newestFirst);
  return groups;
}

const COMPARED_MEMBERS = [
  'attachment_id',
  'preview_attachment_id',
  'name',
  'content_type',
  'size_bytes',
  'preview_content_type',
  'preview_kind',
  'uploaded_at',
] as const;

function sameReferences(a: readonly NodeAttachmentRef[], b: readonly NodeAttachmentRef[]): boolean {
  return a.length === b.length && a.every((entry, i) => COMPARED_MEMBERS.every((key) => entry[key] === b[i][key]));
}

/** A node's own references united with the service's for it; own members win, newest first. */
export function mergeNodeAttachments(
  own: readonly NodeAttachmentRef[],
  fromService: readonly NodeAttachmentRef[] = [],
): NodeAttachmentRef[] {
  const merged = new Map<string, NodeAttachmentRef>();
  for (const entry of fromService) merged.set(entry.attachment_id, entry);
  for (const entry of own) merged.set(entry.attachment_id, { ...merged.get(entry.attachment_id), ...entry });
  return [...merged.values()].sort(newestFirst);
}

/**
 * Lays the service's file lists over every node's own references. Answers the same document
 * object when no node's list changed, so callers can keep what they derived from it.
 */
export function mergeServerAttachments(
  document: MapDocument,
  byNode: ReadonlyMap<string, readonly NodeAttachmentRef[]>,
): { document: MapDocument; changed: boolean } {
  let changed = false;
  const visit = (node: MapNode): MapNode => {
    const own = Array.isArray(node.attachments) ? node.attachments : [];
    const merged = mergeNodeAttachments(own, byNode.get(node.id));
    const children = Array.isArray(node.children) ? node.children : [];
    const newChildren = children.map(visit);
    const childrenChanged = newChildren.some((child, i) => child !== children[i]);
    const attachmentsChanged = !sameReferences(own, merged);
    if (!childrenChanged && !attachmentsChanged) return node;
    changed = true;
    return {
      ...node,
      ...(attachmentsChanged ? { attachments: merged } : {}),
      ...(childrenChanged ? { children: newChildren } : {}),
    };
  };
  const root = visit(document.root);
  return changed ? { document: { ...document, root }, changed } : { document, changed };
}
