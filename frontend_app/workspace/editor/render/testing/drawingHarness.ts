// Draws a map with the editor's own drawing in a real browser, for the
// browser tests of what the style sheet and the SVG engine decide.
import { createElement } from 'react';
import { flushSync } from 'react-dom';
import { createRoot, type Root } from 'react-dom/client';
import { normalizeNode, type MapNode } from '../../../document';
import { layoutTree } from '../../core/layout';
import { MapCanvas, SceneStore, type SceneState } from '../index';
import { ignoredRenderActions } from './ignoredRenderActions';

let reactRoot: Root | null = null;
let scene = new SceneStore();

/** Draws the tree at pan (100, 300), zoom 1, and gives back each node's laid-out box. */
function draw(
  tree: MapNode,
  sceneState: Partial<Omit<SceneState, 'multiSelection' | 'searchHits' | 'focusSet'>> & { focus?: string[]; hits?: string[] } = {},
) {
  const root = normalizeNode(tree);
  const layout = layoutTree(root);
  reactRoot?.unmount();
  reactRoot = createRoot(document.getElementById('stage')!);
  const { focus, hits, ...rest } = sceneState;
  scene = new SceneStore({ ...rest, focusSet: focus ? new Set(focus) : null, searchHits: new Set(hits) });
  flushSync(() =>
    reactRoot!.render(
      createElement(MapCanvas, {
        root,
        layout,
        pan: { x: 100, y: 300 },
        zoom: 1,
        rootFolds: { left: false, right: false },
        scene,
        actions: ignoredRenderActions,
      }),
    ),
  );
  return Object.fromEntries([...layout].map(([id, box]) => [id, { x: box.x, y: box.y, w: box.w, h: box.h }]));
}

Object.assign(window, { mapDrawingHarness: { draw } });
