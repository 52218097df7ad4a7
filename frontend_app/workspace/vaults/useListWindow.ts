import { useCallback, useEffect, useLayoutEffect, useMemo, useRef, useState, type RefObject } from 'react';
import { lineOffsets, linesBetween, nextDrawnRange, type LineRange } from './listWindow';

export interface ListWindow {
  range: LineRange;
  /** Space above the first drawn line and below the last, in pixels. */
  before: number;
  after: number;
  /** The ref callback of the drawn line with this key; its element carries the key in `data-line-key`. */
  lineRef: (key: string) => (element: HTMLElement | null) => void;
  /** The room line `index` takes below the one before, its gap included: as measured, or the estimate. */
  heightOf: (index: number) => number;
}

const sameRange = (a: LineRange, b: LineRange) => a.start === b.start && a.end === b.end;

/**
 * Which lines of a long list in the window's scroll to draw: those within about a screen of the
 * viewport (see `nextDrawnRange`). Drawn lines are measured as they lay out; the rest count as the
 * first line measured, which stays the estimate: an estimate that moved would shift every line not
 * yet drawn, and the page would jump while it scrolls.
 * `measureScope` names what line heights depend on (view, column count, width): a change starts
 * the measuring afresh. `gap` is the space below each line that its element does not include.
 * `keepScreens` is how far away, in screens, drawn lines stay drawn, and `aheadScreens` how far
 * ahead of the view lines are drawn (see `nextDrawnRange`).
 */
export function useListWindow(
  listRef: RefObject<HTMLElement | null>,
  lineKeys: readonly string[],
  fallbackHeight: number,
  measureScope: string,
  gap = 0,
  keepScreens = 2,
  aheadScreens = 0.5,
): ListWindow {
  const heights = useRef(new Map<string, number>());
  const estimate = useRef<number | null>(null);
  const scope = useRef(measureScope);
  if (scope.current !== measureScope) {
    scope.current = measureScope;
    heights.current = new Map();
    estimate.current = null;
  }
  const [measuredVersion, setMeasuredVersion] = useState(0);
  const offsets = useMemo(
    () => lineOffsets(lineKeys, heights.current, estimate.current ?? fallbackHeight),
    [lineKeys, fallbackHeight, measuredVersion, measureScope],
  );
  const [range, setRange] = useState<LineRange>(() => linesBetween(offsets, 0, typeof window === 'undefined' ? 0 : window.innerHeight));

  const offsetsRef = useRef(offsets);
  offsetsRef.current = offsets;
  const frame = useRef(0);
  const update = useCallback(() => {
    frame.current = 0;
    const list = listRef.current;
    if (!list) return;
    const top = -list.getBoundingClientRect().top;
    const screen = Math.max(400, window.innerHeight);
    setRange((current) => {
      const next = nextDrawnRange(current, offsetsRef.current, top, top + window.innerHeight, screen, keepScreens, aheadScreens);
      return sameRange(current, next) ? current : next;
    });
  }, [listRef, keepScreens, aheadScreens]);
  const schedule = useCallback(() => {
    if (!frame.current) frame.current = requestAnimationFrame(update);
  }, [update]);

  useLayoutEffect(update, [offsets, update]);
  useEffect(() => {
    window.addEventListener('scroll', schedule, { passive: true });
    window.addEventListener('resize', schedule);
    return () => {
      window.removeEventListener('scroll', schedule);
      window.removeEventListener('resize', schedule);
      cancelAnimationFrame(frame.current);
      frame.current = 0;
    };
  }, [schedule]);

  const gapRef = useRef(gap);
  gapRef.current = gap;
  const bump = useRef(0);
  const observer = useMemo(
    () =>
      typeof ResizeObserver === 'undefined'
        ? null
        : new ResizeObserver((entries) => {
            let changed = false;
            let shift = 0;
            for (const entry of entries) {
              const element = entry.target as HTMLElement;
              const key = element.dataset.lineKey;
              const box = entry.borderBoxSize?.[0]?.blockSize ?? element.offsetHeight;
              if (!key || box <= 0) continue;
              const height = box + gapRef.current;
              const before = heights.current.get(key) ?? estimate.current;
              if (before === null || Math.abs(before - height) > 0.5) {
                // A line starting above the viewport that grew or shrank moves what the user
                // looks at: the page scrolls by as much, so the view stays put.
                if (before !== null && element.getBoundingClientRect().top < 0) shift += height - before;
                heights.current.set(key, height);
                estimate.current ??= height;
                changed = true;
              }
            }
            if (shift !== 0) window.scrollBy(0, shift);
            // New heights move the lines below: one recount per frame, however many lines settled.
            if (changed && !bump.current) {
              bump.current = requestAnimationFrame(() => {
                bump.current = 0;
                setMeasuredVersion((version) => version + 1);
              });
            }
          }),
    [],
  );
  useEffect(
    () => () => {
      observer?.disconnect();
      cancelAnimationFrame(bump.current);
    },
    [observer],
  );
  // One stable callback per line, so that a line scrolled away stops being observed.
  const lineRefs = useRef(new Map<string, (element: HTMLElement | null) => void>());
  const lineRef = useCallback(
    (key: string) => {
      let ref = lineRefs.current.get(key);
      if (!ref) {
        let observed: HTMLElement | null = null;
        ref = (element) => {
          if (observed) observer?.unobserve(observed);
          observed = element;
          if (element) observer?.observe(element);
          else lineRefs.current.delete(key);
        };
        lineRefs.current.set(key, ref);
      }
      return ref;
    },
    [observer],
  );

  const count = lineKeys.length;
  const start = Math.min(range.start, count);
  const end = Math.min(Math.max(range.end, start), count);
  const heightOf = (index: number) => offsets[index + 1] - offsets[index];
  return { range: { start, end }, before: offsets[start] ?? 0, after: (offsets[count] ?? 0) - (offsets[end] ?? 0), lineRef, heightOf };
}
