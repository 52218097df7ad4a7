// Draws a map the way the editor does, for browser tests and the benchmark.
import { flushSync } from 'react-dom';
import { createRoot } from 'react-dom/client';
import { normalizeNode, type MapNode } from '../../../workspace/document';
import { layoutTree } from '../../../workspace/editor/core/layout';
import { MapCanvas, SceneStore } from '../../../workspace/editor/render';
import { ignoredRenderActions } from '../../../workspace/editor/render/testing/ignoredRenderActions';

/** Draws the map as the editor does and gives back its SVG element. */
export function drawMap(tree: MapNode): SVGSVGElement {
  const root = normalizeNode(tree);
  const host = document.createElement('div');
  host.style.cssText = 'width: 1200px; height: 800px';
  document.body.replaceChildren(host);
  flushSync(() =>
    createRoot(host).render(
      <MapCanvas
        root={root}
        layout={layoutTree(root)}
        pan={{ x: 160, y: 300 }}
        zoom={1}
        rootFolds={{ left: false, right: false }}
        scene={new SceneStore()}
        actions={ignoredRenderActions}
      />,
    ),
  );
  return host.querySelector('svg')!;
}
