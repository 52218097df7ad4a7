import { describe, expect, it } from 'vitest';
import { decryptTree, encryptTree, randomBytes } from '../../../crypto';
import { exportFormats } from '../../../formats/formatTables';
import { parseMarkdownOutline } from '../../../formats/markdown/markdownReader';
import { countNodes } from '../../../publishing/publicFormat';
import {
  createNode,
  createRootNode,
  forEachNode,
  ROOT_ID,
  readDocumentIntoEditor,
  snapshotDocument,
  type MapDocument,
  type MapNode,
} from '../../document';
import { countPreviewStats } from '../../previews/previewStats';
import { renderPreviewSvg } from '../../previews/previewSvg';
import { layoutTree } from '../core/layout';
import { addChildTo, createEditorState, insertDuplicate, prepareDuplicate, redo, removeNode, reparentNode, undo } from '../core/operations';
import { findSearchHits } from '../panels/searchHits';
import { renderConnectors, renderNodeTree } from '../render';

// A chain of nodes each the only child of the one before: what repeated "add
// child" or a deep outline makes. Every walk a save, an open or an edit makes
// over it must get to the bottom without running out of stack.
const DEPTH = 10_000;
const OPEN_FOLDS = { left: false, right: false };

function deepChain(depth: number): MapNode {
  const root = createRootNode();
  let parent = root;
  for (let level = 1; level < depth; level += 1) {
    const child = createNode({ text: `Level ${level}` });
    parent.children.push(child);
    parent = child;
  }
  return root;
}

function deepestOf(root: MapNode): MapNode {
  let node = root;
  while (node.children.length > 0) node = node.children[0]!;
  return node;
}

function nodeCount(root: MapNode): number {
  let count = 0;
  forEachNode(root, () => {
    count += 1;
  });
  return count;
}

async function saveAndOpen(document: MapDocument): Promise<MapDocument> {
  const dek = randomBytes(32);
  const opened = await decryptTree(await encryptTree(document, dek), dek);
  expect(opened.isMap).toBe(true);
  return opened.document;
}

describe('a map 10,000 levels deep', () => {
  it('is saved, sealed, opened and read back into the editor whole', async () => {
    const editor = readDocumentIntoEditor({ version: 'tree', root: deepChain(DEPTH) });
    const saved = snapshotDocument({ ...editor, selectedNodeId: deepestOf(editor.root).id });
    const reopened = readDocumentIntoEditor(await saveAndOpen(saved));
    expect(nodeCount(reopened.root)).toBe(DEPTH);
    expect(reopened.selectedNodeId).toBe(deepestOf(editor.root).id);
    expect(deepestOf(reopened.root).text).toBe(`Level ${DEPTH - 1}`);
  });

  it('is laid out and drawn node by node, and found by search', () => {
    const root = deepChain(DEPTH);
    const layout = layoutTree(root);
    expect(layout.size).toBe(DEPTH);
    const deepest = layout.get(deepestOf(root).id)!;
    expect(deepest.x).toBeGreaterThan(layout.get(root.id)!.x);
    expect(renderNodeTree(root, layout, OPEN_FOLDS)).toHaveLength(DEPTH);
    expect(renderConnectors(root, layout, OPEN_FOLDS, null)).toHaveLength(DEPTH - 1);
    expect(findSearchHits(root, `level ${DEPTH - 1}`)).toEqual([deepestOf(root).id]);
    expect(countPreviewStats(root).nodeCount).toBe(DEPTH);
    expect(countNodes(root)).toBe(DEPTH);
    expect(renderPreviewSvg({ version: 'tree', root }, 'dark', 640, 360)).toContain('<svg');
  });

  it('takes edits at its bottom, copies its whole branch, and undoes them', async () => {
    const root = deepChain(DEPTH);
    const top = root.children[0]!.id;
    const bottom = deepestOf(root).id;
    let state = createEditorState(root);
    state = addChildTo(state, bottom, undefined, (tree) => layoutTree(tree)).state;
    expect(nodeCount(state.root)).toBe(DEPTH + 1);
    const prepared = await prepareDuplicate(state.root, top, async () => null);
    state = insertDuplicate(state, top, prepared!.copy);
    expect(nodeCount(state.root)).toBe(2 * DEPTH + 1);
    state = reparentNode(state, bottom, ROOT_ID);
    state = removeNode(state, top);
    expect(nodeCount(state.root)).toBe(DEPTH + 3);
    state = undo(undo(undo(state)));
    expect(nodeCount(state.root)).toBe(DEPTH + 1);
    state = redo(state);
    expect(nodeCount(state.root)).toBe(2 * DEPTH + 1);
  });

  it('is written by every export format', async () => {
    const root = deepChain(DEPTH);
    for (const format of exportFormats) {
      if (format.id === 'qlstead' || format.id === 'xmind') continue;
      const blob = await format.serialize(root, 'Deep');
      expect(blob.size, format.id).toBeGreaterThan(DEPTH * 20);
    }
    const outline = await (await exportFormats.find((format) => format.id === 'md')!.serialize(root, '')).text();
    const readBack = parseMarkdownOutline(outline, 'Deep');
    // The outline's heading is the map's root, under the reader's own root.
    expect(nodeCount(readBack)).toBe(DEPTH + 1);
    expect(deepestOf(readBack).text).toBe(`Level ${DEPTH - 1}`);
  }, 120_000);

  // Indented JSON grows with the square of the depth, so these two are shown deep enough to
  // overflow JSON.stringify (two and three levels of JSON per node), not 10,000 deep.
  it.each([
    ['qlstead', 3_000],
    ['xmind', 2_000],
  ] as const)('is written as %s at %i levels', async (id, depth) => {
    const blob = await exportFormats.find((format) => format.id === id)!.serialize(deepChain(depth), 'Deep');
    expect(blob.size).toBeGreaterThan(depth * 20);
  }, 120_000);
});
