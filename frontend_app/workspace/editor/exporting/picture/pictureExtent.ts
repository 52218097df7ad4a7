import type { Box } from '../../../../formats/picture/rasterSize';
import { unionOfBoxes } from '../../../../formats/picture/rasterSize';
import { footerRowHeight, type LayoutBox, nodeGeometry } from '../../core/layout';
import { foldButtons, formatBadgeDate, urlRowText } from '../../render';
import type { PictureText } from './pictureText';

/** Grows a running box by another; answers the union. */
function grow(into: Box | null, box: Box): Box {
  return into ? unionOfBoxes([into, box])! : box;
}

/**
 * The part of the map a node draws on, in map units: its box, its fold
 * buttons, its date badge above it and its link rows, which may reach past
 * its right side.
 */
export function nodeExtent(box: LayoutBox, depth: number, rootFolds: { left: boolean; right: boolean }, text: PictureText): Box {
  let extent: Box = { x: box.x, y: box.y, width: box.w, height: box.h };
  for (const button of foldButtons(box, box.node, depth === 0, rootFolds.left, rootFolds.right)) {
    extent = grow(extent, { x: button.x - 8, y: button.y - 8, width: 16, height: 16 });
  }
  if (box.parts.hasDate) {
    const middle = box.x + box.w / 2;
    // The calendar's frame inside its 16-unit glyph, then the two dates.
    extent = grow(extent, { x: middle - 50, y: box.y - 32 + 8 / 3, width: 12, height: 12 });
    extent = grow(extent, text.extent(formatBadgeDate(box.node.startDate), middle - 33, box.y - 25, 11, 500, 'start', 'alphabetic'));
    extent = grow(extent, text.extent(formatBadgeDate(box.node.endDate), middle - 33, box.y - 12, 11, 'normal', 'start', 'alphabetic'));
  }
  const urls = Array.isArray(box.node.urls) ? box.node.urls : [];
  if (urls.length > 0) {
    const geometry = nodeGeometry(box, box.parts);
    const firstRow = box.parts.link ? 1 : 0;
    urls.forEach((entry, index) => {
      const top = geometry.footerTopY + footerRowHeight * (firstRow + index);
      extent = grow(extent, text.extent(urlRowText(entry), box.x + 8, top + 10.5, 10.5, 600, 'start', 'middle'));
    });
  }
  return extent;
}
