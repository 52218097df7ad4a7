// Draws a map the way the editor does, for browser tests and the benchmark.
import { flushSync } from 'react-dom';
import { createRoot } from 'react-dom/client';
import { normalizeNode, type MapNode } from '../../../workspace/document';
import { layoutTree } from '../../../workspace/editor/core/layout';
import type { WholeMapDrawing } from '../../../workspace/editor/exporting/picture/wholeMapPicture';
import { MapCanvas, SceneStore, type SceneState } from '../../../workspace/editor/render';
import { ignoredRenderActions } from '../../../workspace/editor/render/testing/ignoredRenderActions';

/** The editor's drawing props for a map, with the given scene (selection, focus, search hits). */
export function mapDrawing(tree: MapNode, scene: Partial<SceneState> = {}): WholeMapDrawing {
  const root = normalizeNode(tree);
  return { root, layout: layoutTree(root), rootFolds: { left: false, right: false }, scene: new SceneStore(scene) };
}

/** Draws the map as the editor does, every node of it, and gives back its SVG element. */
export function drawMap(tree: MapNode | WholeMapDrawing): SVGSVGElement {
  const drawing = 'layout' in tree ? tree : mapDrawing(tree);
  const host = document.createElement('div');
  host.style.cssText = 'width: 1200px; height: 800px';
  document.body.replaceChildren(host);
  flushSync(() =>
    createRoot(host).render(
      <MapCanvas {...drawing} pan={{ x: 160, y: 300 }} zoom={1} actions={ignoredRenderActions} />,
    ),
  );
  return host.querySelector('svg')!;
}
