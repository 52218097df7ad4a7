import { ROOT_ID, type MapNode, type PictureSizes } from '../../document';
import { shownText } from '../core/layout';
import * as ops from '../core/operations';
import type { EditorState } from '../core/operations';
import type { EditorAction } from './editorActions';

/** What the context menu's entries act through. */
export interface ContextMenuHost {
  apply: (change: (state: EditorState) => EditorState) => void;
  /** Runs an action on the selected node, which the right click made the menu's node. */
  run: (action: EditorAction) => void;
  duplicate: (id: string) => void;
  /** The picture actions, where the editor has them. */
  picture?: PictureActions;
}

export interface PictureActions {
  setSize: (id: string, size: 'S' | 'M' | 'L') => void;
  remove: (id: string) => void;
  /** The dialog with the map's pixel sizes of S, M and L. */
  openSizes: () => void;
}

export interface ContextMenuFacts {
  node: MapNode;
  hasPreviousSibling: boolean;
  hasNextSibling: boolean;
  vaultLinksOffered: boolean;
  /** The map's picture sizes, when picture actions exist. */
  pictureSizes?: PictureSizes;
}

export type ContextMenuEntry =
  | { kind: 'item'; caption: string; hint?: string; danger?: boolean; act: (host: ContextMenuHost) => void }
  | { kind: 'choices'; caption: string; hint?: string; choices: { caption: string; title: string; active: boolean; act: (host: ContextMenuHost) => void }[] }
  | { kind: 'divider' };

const PROGRESS_STEPS = [null, 0, 25, 50, 75, 100] as const;

/** The context menu of a node, entry by entry in the order shown; dividers included. */
export function contextMenuEntries({ node, hasPreviousSibling, hasNextSibling, vaultLinksOffered, pictureSizes }: ContextMenuFacts): ContextMenuEntry[] {
  const id = node.id;
  const isRoot = id === ROOT_ID;
  const hasCheckbox = typeof node.checked === 'boolean';
  const linked = node.link?.type === 'vault';
  const change = (operation: (state: EditorState) => EditorState) => (host: ContextMenuHost) => host.apply(operation);
  const run = (action: EditorAction) => (host: ContextMenuHost) => host.run(action);
  const pictured = Boolean(node.image) && pictureSizes !== undefined;
  const currentSize = node.image?.size ?? 'S';
  const entries: (ContextMenuEntry | false)[] = [
    { kind: 'item', caption: 'Rename', hint: 'F2', act: change((s) => ops.startRename(s, id)) },
    { kind: 'item', caption: 'Add Child', hint: 'Tab', act: run('addChild') },
    isRoot && { kind: 'item', caption: 'Add Left Child', hint: '⇧Tab', act: run('addLeftChild') },
    !isRoot && { kind: 'item', caption: 'Add Sibling', hint: 'Enter', act: run('addSibling') },
    { kind: 'divider' },
    node.children.length > 0 && { kind: 'item', caption: node.collapsed ? 'Expand' : 'Collapse', hint: 'Space', act: change((s) => ops.toggleFold(s, id)) },
    { kind: 'item', caption: 'Note', hint: 'F3', act: run('openNotes') },
    vaultLinksOffered && { kind: 'item', caption: linked ? 'Change Vault Link…' : 'Link to Vault…', hint: 'Ctrl+K', act: run('vaultLink') },
    linked && { kind: 'item', caption: 'Remove Vault Link', act: change((s) => ops.setVaultLink(s, id, null)) },
    { kind: 'item', caption: 'Add URL…', hint: 'U', act: run('url') },
    { kind: 'item', caption: node.image ? 'Replace Image…' : 'Add Image…', hint: 'Alt+K', act: run('addImage') },
    pictured && {
      kind: 'choices',
      caption: 'Picture size',
      choices: [
        ...(['S', 'M', 'L'] as const).map((size) => ({
          caption: size,
          title: `${pictureSizes?.[size]} px`,
          active: currentSize === size,
          act: (host: ContextMenuHost) => host.picture?.setSize(id, size),
        })),
        { caption: '…', title: 'Pixel size of Small, Medium and Large in this map', active: false, act: (host: ContextMenuHost) => host.picture?.openSizes() },
      ],
    },
    pictured && { kind: 'item', caption: 'Remove Image', act: (host) => host.picture?.remove(id) },
    { kind: 'divider' },
    { kind: 'item', caption: 'Icon', hint: 'I', act: run('iconPicker') },
    hasCheckbox
      ? { kind: 'item', caption: node.checked ? 'Uncheck' : 'Check', hint: 'C', act: change((s) => ops.toggleCheckbox(s, id)) }
      : { kind: 'item', caption: 'Add Checkbox', hint: 'C', act: change((s) => ops.addCheckbox(s, id)) },
    hasCheckbox && { kind: 'item', caption: 'Remove Checkbox', act: change((s) => ops.removeCheckbox(s, id)) },
    {
      kind: 'choices',
      caption: 'Progress',
      hint: 'P',
      choices: PROGRESS_STEPS.map((value) => ({
        caption: value === null ? '✕' : String(value),
        title: value === null ? 'No progress' : `${value} %`,
        active: (node.progress ?? null) === value,
        act: change((s) => ops.setProgress(s, id, value)),
      })),
    },
    { kind: 'item', caption: 'Date Planning', hint: 'D', act: run('dates') },
    { kind: 'item', caption: 'Labels', hint: 'T', act: run('labels') },
    { kind: 'divider' },
    !isRoot && hasPreviousSibling && { kind: 'item', caption: 'Move Up', act: change((s) => ops.moveAmongSiblings(s, id, 'up')) },
    !isRoot && hasNextSibling && { kind: 'item', caption: 'Move Down', act: change((s) => ops.moveAmongSiblings(s, id, 'down')) },
    !isRoot && { kind: 'item', caption: 'Duplicate', act: (host) => host.duplicate(id) },
    { kind: 'item', caption: 'Reset Position', hint: 'R', act: change((s) => ops.resetPosition(s, id)) },
    { kind: 'item', caption: 'Auto-align subtree', hint: 'A', act: change((s) => ops.autoAlignSubtree(s, id)) },
    !isRoot && { kind: 'divider' },
    !isRoot && { kind: 'item', caption: 'Delete', hint: 'Del', danger: true, act: change((s) => ops.removeNode(s, id)) },
  ];
  return entries.filter((entry): entry is ContextMenuEntry => entry !== false);
}

/** The menu's header: the node's text cut to 30 characters, or "Node". */
export function contextMenuHeader(text: string): string {
  const trimmed = shownText(text);
  if (trimmed === '') return 'Node';
  return trimmed.length > 30 ? `${trimmed.slice(0, 30)}…` : trimmed;
}
