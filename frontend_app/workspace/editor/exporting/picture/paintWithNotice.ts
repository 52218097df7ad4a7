import type { ShowToast } from '../../../../formats/menus/exportToasts';
import { paintWholeMapPicture, type WholeMapDrawing } from './wholeMapPicture';

/** From this many laid-out nodes the painting takes a moment the user notices. */
export const NOTICEABLE_NODE_COUNT = 2000;
export const PAINTING_NOTICE = 'Drawing the picture of the whole map…';
// A hidden page draws no frames; the painting does not wait for one longer than this.
const LONGEST_WAIT_MS = 100;

/** Resolves once the page has drawn a frame (and so the notice), or after a short wait when it draws none. */
function afterNextFrame(): Promise<void> {
  return new Promise((resolve) => {
    requestAnimationFrame(() => setTimeout(resolve));
    setTimeout(resolve, LONGEST_WAIT_MS);
  });
}

/**
 * Paints the whole map. The painting holds the page until it is done, so on a
 * large map the user is told first and the notice is shown before it starts.
 */
export async function paintWithNotice(drawing: WholeMapDrawing, showToast: ShowToast, versionLabel: string, dateText: string): Promise<HTMLCanvasElement> {
  if (drawing.layout.size >= NOTICEABLE_NODE_COUNT) {
    showToast(PAINTING_NOTICE);
    await afterNextFrame();
  }
  return paintWholeMapPicture(drawing, versionLabel, dateText);
}
