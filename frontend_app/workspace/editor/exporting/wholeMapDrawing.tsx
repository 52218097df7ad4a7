import { createRef } from 'react';
import { flushSync } from 'react-dom';
import { createRoot } from 'react-dom/client';
import { MapCanvas, type MapCanvasProps } from '../render';

/** What the whole map is drawn from: the live canvas' own drawing props. */
export type WholeMapCanvasProps = Omit<MapCanvasProps, 'drawNearViewportOnly' | 'marquee'>;

/**
 * The live canvas draws only near the viewport, so a picture of the map
 * needs a drawing of all of it. It is laid hidden over the live canvas, so
 * that it has the same size, fonts and styling, handed to `use`, and removed
 * once `use` is done.
 */
export async function withWholeMapSvg<T>(
  liveCanvas: SVGSVGElement,
  canvas: WholeMapCanvasProps,
  use: (svg: SVGSVGElement) => Promise<T>,
): Promise<T> {
  const container = document.createElement('div');
  container.setAttribute('aria-hidden', 'true');
  container.setAttribute('data-whole-map', '');
  Object.assign(container.style, { position: 'absolute', inset: '0', overflow: 'hidden', visibility: 'hidden', pointerEvents: 'none' });
  (liveCanvas.parentElement ?? document.body).appendChild(container);
  const root = createRoot(container);
  try {
    const drawn = createRef<SVGSVGElement>();
    flushSync(() => root.render(<MapCanvas {...canvas} ref={drawn} />));
    if (!drawn.current) throw new Error('The map could not be drawn');
    return await use(drawn.current);
  } finally {
    root.unmount();
    container.remove();
  }
}
