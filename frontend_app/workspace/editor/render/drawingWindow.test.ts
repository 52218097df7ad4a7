import { describe, expect, it } from 'vitest';
import { normalizeNode, ROOT_ID, type MapNode } from '../../document';
import { flattenAll } from '../core/tree';
import { LayoutCache, layoutTree, type MapLayout } from '../core/layout';
import * as ops from '../core/operations';
import { n } from '../core/operations/testTrees';
import { boxInWindow, segmentInWindow, type DrawingWindow } from './drawingWindow';
import { renderConnectors, renderNodeTree } from './mapLayers';

/** Park–Miller: the same edits on every run. */
function random(seed: number): () => number {
  let state = seed;
  return () => {
    state = (state * 48271) % 2147483647;
    return state / 2147483647;
  };
}

function generatedMap(size: number): MapNode {
  const root = n(ROOT_ID, []);
  const queue = [root];
  for (let made = 1; made < size; made += 1) {
    const parent = queue[Math.floor((made - 1) / 4)];
    const child = n(`g${made}`, made % 9 === 0 ? { startDate: '2025-01-01T10:00' } : {});
    if (parent === root && made % 2 === 0) child.side = 'left';
    parent.children.push(child);
    queue.push(child);
  }
  return normalizeNode(root);
}

type Edit = (state: ops.EditorState, id: string, pick: () => number, layout: MapLayout) => ops.EditorState;
const layoutOf = (root: MapNode) => layoutTree(root);
const edits: Edit[] = [
  (s, id) => ops.addChildTo(s, id, undefined, layoutOf).state,
  (s, id) => ops.addSiblingAfter(s, id, layoutOf).state,
  (s, id) => ops.removeNode(s, id),
  (s, id) => ops.toggleFold(s, id),
  (s, id) => ops.setDates(s, id, '2025-02-02T08:00', null),
  (s, id, pick, layout) =>
    ops.endNodeDrag(ops.selectNode(s, id), { draggedId: id, dropTargetId: null, dx: (pick() - 0.5) * 3_000, dy: (pick() - 0.5) * 6_000 }, layout),
];

const keysOf = (elements: Array<{ key: string | null }>) => elements.map((element) => String(element.key));

/** The ends of a connector, read back from its path. */
function connectorEnds(d: string): [number, number, number, number] {
  const numbers = d.match(/-?[\d.e+-]+/g)!.map(Number);
  return [numbers[0], numbers[1], numbers[6], numbers[7]];
}

describe('drawing near the viewport after edits', () => {
  it('draws exactly the groups and connectors in the window, and caches layouts that equal fresh ones', () => {
    const pick = random(20_251);
    const cache = new LayoutCache();
    let state = ops.createEditorState(generatedMap(400));
    for (let step = 0; step < 60; step += 1) {
      const ids = flattenAll(state.root).map((node) => node.id);
      const id = ids[Math.floor(pick() * ids.length)];
      const before = layoutTree(state.root, 0, 0, undefined, cache);
      state = edits[Math.floor(pick() * edits.length)](state, id, pick, before);

      const layout = layoutTree(state.root, 0, 0, undefined, cache);
      expect(layout).toEqual(layoutTree(state.root));
      const folds = { left: pick() < 0.2, right: pick() < 0.2 };
      const everyGroup = renderNodeTree(state.root, layout, folds);
      const everyConnector = renderConnectors(state.root, layout, folds, null);
      for (let look = 0; look < 3; look += 1) {
        const left = (pick() - 0.5) * 4_000;
        const top = (pick() - 0.5) * 12_000;
        const area: DrawingWindow = { left, top, right: left + 1_500, bottom: top + 1_000 };
        expect(keysOf(renderNodeTree(state.root, layout, folds, area))).toEqual(
          keysOf(everyGroup).filter((key) => boxInWindow(layout.get(key)!, area)),
        );
        expect(keysOf(renderConnectors(state.root, layout, folds, null, area))).toEqual(
          everyConnector
            .filter((element) => segmentInWindow(...connectorEnds((element.props as { d: string }).d), area))
            .map((element) => String(element.key)),
        );
      }
    }
  });
});
