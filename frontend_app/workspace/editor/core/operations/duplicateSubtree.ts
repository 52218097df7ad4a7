import { forEachNode, newNodeId, ROOT_ID, type MapNode, type NodeAttachmentRef } from '../../../document';
import { cloneTree, findNode, locateNode, parentOf, replaceAtPath } from '../tree';
import { commit, type EditorState } from './editorState';

/** The page's copy of a service file for a node of the duplicate: a new reference, or nothing when it failed. */
export type AttachmentCopier = (
  reference: NodeAttachmentRef,
  newNodeId: string,
) => Promise<NodeAttachmentRef | null | undefined>;

export interface PreparedDuplicate {
  copy: MapNode;
  /** Files that could not be copied (their references are dropped). */
  failed: number;
}

const FILE_LINK = /attachment:\/\/([^)\s"'<>]+)/g;

function localFileId(): string {
  return `local-${crypto.randomUUID()}`;
}

/**
 * Points `attachment://` links at the copied files; lines that name a file
 * of the subtree that was not copied are dropped, since the copy would
 * otherwise lead to the source's file.
 */
function rewriteFileLinks(text: string, copied: Map<string, string>, lost: Set<string>): string {
  if (!text.includes('attachment://')) return text;
  const kept: string[] = [];
  for (const line of text.split('\n')) {
    let refersToLostFile = false;
    const rewritten = line.replace(FILE_LINK, (whole, id: string) => {
      if (lost.has(id)) refersToLostFile = true;
      const newId = copied.get(id);
      return newId ? `attachment://${newId}` : whole;
    });
    if (!refersToLostFile) kept.push(rewritten);
  }
  return kept.join('\n');
}

interface CopiedFiles {
  /** Old file id → the copy's file id. */
  copied: Map<string, string>;
  /** Ids of files that could not be copied. */
  lost: Set<string>;
  failed: number;
  /** The file ids each copied node held before its files were copied. */
  ownFiles: Map<MapNode, Set<string>>;
}

/** Gives each node's files new ids, one file after another, in the nodes' order; failed copies are dropped. */
async function copyNodeFiles(nodes: readonly MapNode[], copyAttachment: AttachmentCopier): Promise<CopiedFiles> {
  const files: CopiedFiles = { copied: new Map(), lost: new Set(), failed: 0, ownFiles: new Map() };
  for (const node of nodes) {
    const references: NodeAttachmentRef[] = [];
    files.ownFiles.set(node, new Set(node.attachments!.map((reference) => reference.attachment_id)));
    for (const reference of node.attachments!) {
      const oldId = reference.attachment_id;
      let answered: NodeAttachmentRef | null | undefined;
      if (typeof oldId === 'string' && oldId.startsWith('local-')) {
        answered = { ...reference, attachment_id: localFileId() };
      } else {
        try {
          answered = await copyAttachment(reference, node.id);
        } catch {
          answered = null;
        }
      }
      if (answered) {
        references.push(answered);
        files.copied.set(oldId, answered.attachment_id);
      } else {
        files.failed += 1;
        files.lost.add(oldId);
      }
    }
    node.attachments = references;
  }
  return files;
}

/**
 * Copies the node's subtree with fresh ids (the node first, then depth-first)
 * and its files (inline files get new ids, service files go through the
 * page). Waits for the copies; the caller then inserts with `insertDuplicate`
 * into the tree as it stands by then. Nothing for the root or a missing node.
 * `onCopying` hears true before the first file is copied and false after the last.
 */
export async function prepareDuplicate(
  root: MapNode,
  id: string,
  copyAttachment: AttachmentCopier,
  onCopying?: (copying: boolean) => void,
): Promise<PreparedDuplicate | undefined> {
  if (id === ROOT_ID) return undefined;
  const source = findNode(root, id);
  if (!source || !source.parent) return undefined;

  const copy = cloneTree(source.node);
  const withFiles: MapNode[] = [];
  forEachNode(copy, (node) => {
    node.id = newNodeId();
    if (Array.isArray(node.attachments) && node.attachments.length > 0) withFiles.push(node);
  });

  if (withFiles.length > 0) onCopying?.(true);
  let files: CopiedFiles;
  try {
    files = await copyNodeFiles(withFiles, copyAttachment);
  } finally {
    if (withFiles.length > 0) onCopying?.(false);
  }
  const { copied, lost, ownFiles } = files;

  forEachNode(copy, (node) => {
    if (typeof node.text === 'string') node.text = rewriteFileLinks(node.text, copied, lost);
    if (typeof node.notes === 'string') node.notes = rewriteFileLinks(node.notes, copied, lost);
    const picture = node.image;
    if (picture && typeof picture.attachment_id === 'string') {
      const own = ownFiles.get(node)?.has(picture.attachment_id) ?? false;
      picture.attachment_id = own ? (copied.get(picture.attachment_id) ?? null) : null;
    }
  });
  return { copy, failed: files.failed };
}

/** Inserts the copy right after its source, when the source is still there, and selects it. */
export function insertDuplicate(state: EditorState, sourceId: string, copy: MapNode): EditorState {
  const path = locateNode(state.root, sourceId);
  const parent = path && parentOf(path);
  if (!path || !parent) return state;
  const children = parent.children.slice();
  children.splice(path.indices[path.indices.length - 1] + 1, 0, copy);
  const parentPath = { nodes: path.nodes.slice(0, -1), indices: path.indices.slice(0, -1) };
  return commit(state, replaceAtPath(parentPath, { ...parent, children }), { selectedId: copy.id });
}

/** The toast after a duplicate whose files were not all copied. */
export function duplicateFailureMessage(failed: number): string | null {
  if (failed === 0) return null;
  return `${failed} ${failed === 1 ? 'file' : 'files'} could not be copied to the duplicate`;
}

/** What a duplicate needs from the editor while it waits for the file copies. */
export interface DuplicateHost {
  /** The editor state as it stands now; other edits may commit during the wait. */
  current: () => EditorState;
  apply: (change: (state: EditorState) => EditorState) => void;
  copyAttachment: AttachmentCopier;
  /** Shows the picture busy badge while files are copied. */
  setCopying: (copying: boolean) => void;
  showToast: (text: string) => void;
}

/**
 * Duplicates the node's subtree next to it: copies its files, reports the
 * ones that failed in one toast, then inserts the copy into the tree as it
 * stands after the wait and selects it (nothing when the source went away).
 */
export async function duplicateSubtree(id: string, host: DuplicateHost): Promise<void> {
  const prepared = await prepareDuplicate(host.current().root, id, host.copyAttachment, host.setCopying);
  if (!prepared) return;
  const message = duplicateFailureMessage(prepared.failed);
  if (message) host.showToast(message);
  host.apply((state) => insertDuplicate(state, id, prepared.copy));
}
