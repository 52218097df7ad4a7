/** Where a dragged panel may go: the pointer's hold inside it and the container's bounds. */
export interface PanelDrag {
  offsetX: number;
  offsetY: number;
  originX: number;
  originY: number;
  largestX: number;
  largestY: number;
}

export interface PanelRect {
  left: number;
  top: number;
  width: number;
  height: number;
}

export const PANEL_MARGIN = 8;

export function beginPanelDrag(
  panel: PanelRect,
  container: PanelRect | null,
  pointerX: number,
  pointerY: number,
  margin = PANEL_MARGIN,
): PanelDrag {
  const bounds = container ?? { left: 0, top: 0, width: 0, height: 0 };
  return {
    offsetX: pointerX - panel.left,
    offsetY: pointerY - panel.top,
    originX: bounds.left,
    originY: bounds.top,
    largestX: bounds.width - panel.width - margin,
    largestY: bounds.height - panel.height - margin,
  };
}

/** Keeps the panel the margin away from the top-left edges always, and from the far edges when it fits. */
export function clampPanelPosition(drag: PanelDrag, pointerX: number, pointerY: number, margin = PANEL_MARGIN): { x: number; y: number } {
  return {
    x: Math.max(margin, Math.min(pointerX - drag.offsetX - drag.originX, Math.max(margin, drag.largestX))),
    y: Math.max(margin, Math.min(pointerY - drag.offsetY - drag.originY, Math.max(margin, drag.largestY))),
  };
}

/**
 * Drags the handle's parent (the panel) inside its offset parent, or inside the window when it
 * has none, reporting each clamped position until the mouse button is released.
 */
export function startPanelDrag(handle: HTMLElement, pointerX: number, pointerY: number, onMove: (x: number, y: number) => void): void {
  const panel = handle.parentElement;
  if (!panel) return;
  const container = panel.offsetParent instanceof HTMLElement ? panel.offsetParent.getBoundingClientRect() : null;
  const windowArea = { left: 0, top: 0, width: window.innerWidth, height: window.innerHeight };
  const drag = beginPanelDrag(panel.getBoundingClientRect(), container ?? windowArea, pointerX, pointerY);
  const move = (event: MouseEvent) => {
    const position = clampPanelPosition(drag, event.clientX, event.clientY);
    onMove(position.x, position.y);
  };
  const stop = () => {
    window.removeEventListener('mousemove', move);
    window.removeEventListener('mouseup', stop);
  };
  window.addEventListener('mousemove', move);
  window.addEventListener('mouseup', stop);
}
