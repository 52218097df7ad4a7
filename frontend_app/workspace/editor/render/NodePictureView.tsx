import type { NodeGeometry, NodeParts } from '../core/layout';
import { stopCanvasGesture } from './renderContext';
import type { DrawnBox } from './drawnBox';

interface NodePictureViewProps {
  box: DrawnBox;
  geometry: NodeGeometry;
  parts: NodeParts;
  /** The high-resolution rendering for this display size, when one exists. */
  highResAddress: string | undefined;
  onOpen: () => void;
}

export function NodePictureView({ box, geometry, parts, highResAddress, onOpen }: NodePictureViewProps) {
  const picture = parts.image;
  if (!picture) return null;
  const x = box.x + (box.w - picture.w) / 2;
  // Node ids may hold any character; the clip reference needs a plain one.
  const clipId = `mm-pic-${String(box.node.id).replace(/[^A-Za-z0-9_-]/g, (c) => `_${c.charCodeAt(0)}`)}`;
  return (
    <g {...stopCanvasGesture}>
      <clipPath id={clipId}>
        <rect x={x} y={geometry.imageY} width={picture.w} height={picture.h} rx={5} ry={5} />
      </clipPath>
      <image
        className="mm-node-image"
        x={x}
        y={geometry.imageY}
        width={picture.w}
        height={picture.h}
        href={highResAddress ?? picture.thumb}
        data-glyph={highResAddress ? picture.thumb : undefined}
        clipPath={`url(#${clipId})`}
        preserveAspectRatio="xMidYMid slice"
        onClick={(event) => {
          event.stopPropagation();
          onOpen();
        }}
      >
        <title>{typeof picture.name === 'string' && picture.name ? picture.name : 'Image'}</title>
      </image>
    </g>
  );
}
