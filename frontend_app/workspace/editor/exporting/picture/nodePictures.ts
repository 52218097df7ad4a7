import type { LayoutBox } from '../../core/layout';

export type PictureAddress = (nodeId: string, width: number, height: number) => string | undefined;

function openImage(address: string): Promise<HTMLImageElement | null> {
  return new Promise((resolve) => {
    const image = new Image();
    image.onload = () => resolve(image);
    image.onerror = () => resolve(null);
    image.src = address;
  });
}

/**
 * Opens the pictures of the given nodes: the full-size rendering where one is
 * at hand, else the thumbnail the map carries. A full-size picture that no
 * longer opens falls back to the thumbnail; a node with neither shows none.
 */
export async function openNodePictures(boxes: LayoutBox[], pictureAddress: PictureAddress | undefined): Promise<Map<string, HTMLImageElement>> {
  const opened = new Map<string, HTMLImageElement>();
  await Promise.all(
    boxes.map(async ({ node, parts }) => {
      const shown = parts.image;
      if (!shown) return;
      const fullSize = pictureAddress?.(node.id, shown.w, shown.h);
      const image = (fullSize ? await openImage(fullSize) : null) ?? (shown.thumb ? await openImage(shown.thumb) : null);
      if (image) opened.set(node.id, image);
    }),
  );
  return opened;
}
