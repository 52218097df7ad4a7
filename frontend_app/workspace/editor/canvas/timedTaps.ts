import { useCallback, useEffect, useMemo, useRef } from 'react';
import type { Point } from '../../document';
import { exceedsDragThreshold } from '../core/gestures';

/** How long one finger must rest on a node before it counts as held. */
export const LONG_PRESS_MS = 480;
/** Two taps on the same node at most this far apart make a double tap. */
export const DOUBLE_TAP_MS = 320;

/**
 * A finger resting on a node: `begin` arms it, and it fires once after LONG_PRESS_MS unless the
 * finger moves past the drag threshold (`move`) or lifts (`cancel`) first.
 */
export function useNodeHold() {
  const pending = useRef<{ start: Point; timer: ReturnType<typeof setTimeout> } | null>(null);

  const cancel = useCallback(() => {
    if (pending.current) clearTimeout(pending.current.timer);
    pending.current = null;
  }, []);

  const begin = useCallback(
    (start: Point, onHold: () => void) => {
      cancel();
      const timer = setTimeout(() => {
        pending.current = null;
        onHold();
      }, LONG_PRESS_MS);
      pending.current = { start, timer };
    },
    [cancel],
  );

  const move = useCallback(
    (point: Point, zoom: number) => {
      const start = pending.current?.start;
      if (start && exceedsDragThreshold(point.x - start.x, point.y - start.y, zoom)) cancel();
    },
    [cancel],
  );

  useEffect(() => cancel, [cancel]);

  return useMemo(() => ({ begin, move, cancel }), [begin, move, cancel]);
}

/** Answers, for each tap on a node, whether it completes a double tap; a completed pair starts afresh. */
export function useDoubleTap() {
  const last = useRef<{ id: string; at: number } | null>(null);
  return useCallback((id: string) => {
    const now = performance.now();
    const previous = last.current;
    const second = previous !== null && previous.id === id && now - previous.at <= DOUBLE_TAP_MS;
    last.current = second ? null : { id, at: now };
    return second;
  }, []);
}
