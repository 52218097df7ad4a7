import { useMemo, useRef, type DragEvent } from 'react';
import type { Point } from '../../document';
import type { LayoutBox } from '../../editor/core/layout';

export interface CanvasFileDropOptions {
  /** The boxes that can take a drop, in layout order. */
  boxes: () => readonly LayoutBox[];
  /** A screen point in canvas units. */
  toCanvas: (clientX: number, clientY: number) => Point;
  markTarget: (id: string | null) => void;
  drop: (targetId: string | null, files: File[]) => void;
  /** False where files cannot be stored. */
  enabled: () => boolean;
}

const carriesFiles = (event: DragEvent) => [...event.dataTransfer.types].includes('Files');

/** The last laid-out box containing the point (later boxes are drawn over earlier ones). */
export function boxAt(boxes: readonly LayoutBox[], point: Point): LayoutBox | undefined {
  for (let i = boxes.length - 1; i >= 0; i -= 1) {
    const box = boxes[i];
    if (point.x >= box.x && point.x <= box.x + box.w && point.y >= box.y && point.y <= box.y + box.h) return box;
  }
  return undefined;
}

/** Drag handlers of the map canvas for files: the node under the pointer is marked, a drop attaches. */
export function useCanvasFileDrop(given: CanvasFileDropOptions) {
  const latest = useRef(given);
  latest.current = given;
  return useMemo(() => {
    const options: CanvasFileDropOptions = {
      boxes: () => latest.current.boxes(),
      toCanvas: (x, y) => latest.current.toCanvas(x, y),
      markTarget: (id) => latest.current.markTarget(id),
      drop: (id, files) => latest.current.drop(id, files),
      enabled: () => latest.current.enabled(),
    };
    const target = (event: DragEvent) => boxAt(options.boxes(), options.toCanvas(event.clientX, event.clientY))?.node.id ?? null;
    return {
      onDragOver: (event: DragEvent) => {
        if (!carriesFiles(event) || !options.enabled()) return;
        event.preventDefault();
        event.dataTransfer.dropEffect = 'copy';
        options.markTarget(target(event));
      },
      onDragLeave: (event: DragEvent) => {
        const next = event.relatedTarget;
        if (next instanceof Node && (event.currentTarget as Node).contains(next)) return;
        options.markTarget(null);
      },
      onDrop: (event: DragEvent) => {
        if (!carriesFiles(event) || !options.enabled()) return;
        event.preventDefault();
        options.markTarget(null);
        options.drop(target(event), [...event.dataTransfer.files]);
      },
    };
  }, []);
}
