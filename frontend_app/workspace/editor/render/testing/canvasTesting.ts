// Stand-ins for the map canvas under jsdom: render actions that record their
// calls, and a canvas size, which jsdom never lays out.
import { afterEach, beforeEach, vi } from 'vitest';
import type { MapRenderActions } from '../index';

export function recordingRenderActions(): MapRenderActions {
  return {
    onToggleCheckbox: vi.fn(),
    onCycleProgress: vi.fn(),
    onToggleFold: vi.fn(),
    onToggleRootFold: vi.fn(),
    onOpenPicture: vi.fn(),
    onOpenVaultLink: vi.fn(),
    onRenameDraftChange: vi.fn(),
    onCommitRename: vi.fn(),
    onCancelRename: vi.fn(),
  };
}

type SizedSvg = { clientWidth?: number; clientHeight?: number };

export function setCanvasSize(width: number, height: number) {
  for (const [name, value] of [['clientWidth', width], ['clientHeight', height]] as const) {
    Object.defineProperty(SVGElement.prototype, name, { configurable: true, get: () => value });
  }
}

export function clearCanvasSize() {
  delete (SVGElement.prototype as SizedSvg).clientWidth;
  delete (SVGElement.prototype as SizedSvg).clientHeight;
}

/** Gives every canvas of the enclosing tests this size. */
export function canvasSizedForEachTest(width: number, height: number) {
  beforeEach(() => setCanvasSize(width, height));
  afterEach(clearCanvasSize);
}
