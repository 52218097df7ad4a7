import { appendAttachmentLines, forEachNode, type MapNode, type NodeAttachmentRef, type NodePicture, type PicturePreset } from '../../../document';
import { mutateNode } from '../tree';
import { commit, type EditorState } from './editorState';

function changeNode(state: EditorState, id: string, change: (node: MapNode) => unknown): EditorState {
  const root = mutateNode(state.root, id, change);
  return root ? commit(state, root) : state;
}

const ownFiles = (node: MapNode) => (Array.isArray(node.attachments) ? node.attachments : []);

/** Puts a picture on the node, with the files that came with it appended to its own. */
export function setNodePicture(state: EditorState, id: string, picture: NodePicture, entries: readonly NodeAttachmentRef[] = []): EditorState {
  return changeNode(state, id, (node) => {
    node.image = picture;
    if (entries.length > 0) node.attachments = [...ownFiles(node), ...entries];
  });
}

/** Appends files to the node and names each in an attachment line of its text. */
export function attachFilesToNode(state: EditorState, id: string, entries: readonly NodeAttachmentRef[]): EditorState {
  if (entries.length === 0) return state;
  return changeNode(state, id, (node) => {
    node.attachments = [...ownFiles(node), ...entries];
    node.text = appendAttachmentLines(typeof node.text === 'string' ? node.text : '', entries);
  });
}

/** Appends files to the node and gives it the note that links them, in one step. */
export function addFilesToNote(state: EditorState, id: string, entries: readonly NodeAttachmentRef[], notes: string): EditorState {
  return changeNode(state, id, (node) => {
    node.attachments = [...ownFiles(node), ...entries];
    node.notes = notes;
  });
}

/** Drops the file from the node and every note line linking to it. */
export function removeNoteFile(state: EditorState, id: string, attachmentId: string, notes: string): EditorState {
  return changeNode(state, id, (node) => {
    node.attachments = ownFiles(node).filter((entry) => entry.attachment_id !== attachmentId);
    node.notes = notes;
  });
}

/** "S" is the absence of a size; nothing changes for a node without a picture or with that size already. */
export function setPictureSize(state: EditorState, id: string, size: PicturePreset): EditorState {
  return changeNode(state, id, (node) => {
    if (!node.image) return false;
    const current = node.image.size ?? 'S';
    if (current === size) return false;
    const picture: NodePicture = { ...node.image };
    if (size === 'S') delete picture.size;
    else picture.size = size;
    node.image = picture;
  });
}

/** The map's pictures with a size preset (M or L). */
export function sizedPictureCount(root: MapNode): number {
  let count = 0;
  forEachNode(root, (node) => {
    if (node.image?.size) count += 1;
  });
  return count;
}

/** The picture goes; its full-size file stays among the node's files. */
export function removePicture(state: EditorState, id: string): EditorState {
  return changeNode(state, id, (node) => {
    if (!node.image) return false;
    node.image = null;
  });
}
