import { memo, useCallback, useLayoutEffect, useRef, useState, type ReactNode } from 'react';
import { GRID_GAP } from './listWindow';
import type { VaultListItem } from './vaultDrafts';

export interface CardLineProps {
  line: readonly VaultListItem[];
  columns: number;
  lineKey: string;
  lineRef: (element: HTMLElement | null) => void;
  /** The height the line is expected to take, held until its first card is laid out. */
  height: number;
  renderCard: (row: VaultListItem) => ReactNode;
}

const onScreen = (element: HTMLElement) => {
  const box = element.getBoundingClientRect();
  return box.bottom > 0 && box.top < window.innerHeight;
};

// A card put in out of the layout is built by script alone; hidden, it is styled and laid out but
// not painted.
const OUT_OF_LAYOUT = { display: 'none' } as const;
const HIDDEN = { visibility: 'hidden' } as const;

/** How far the line's cards came: `shown <= laidOut <= built`. */
interface Progress {
  built: number;
  laidOut: number;
  shown: number;
}

/** One step: show the card laid out last, or lay out the card built last, or build the next one. */
function nextProgress({ built, laidOut, shown }: Progress, length: number): Progress {
  if (shown < laidOut) return { built, laidOut, shown: shown + 1 };
  if (laidOut < built) return { built, laidOut: laidOut + 1, shown };
  return { built: Math.min(length, built + 1), laidOut, shown };
}

// Every callback of one animation frame gets the same time: the frame of the latest card step in
// the whole grid, so that two lines coming in together take turns rather than share a frame.
let lastStepFrame = -1;

/** Runs `step` in the next animation frame no other line has stepped in; answers the cancel. */
function stepInFreeFrame(step: () => void): () => void {
  let frame = 0;
  const tick = (time: number) => {
    if (time === lastStepFrame) {
      frame = requestAnimationFrame(tick);
      return;
    }
    lastStepFrame = time;
    step();
  };
  frame = requestAnimationFrame(tick);
  return () => cancelAnimationFrame(frame);
}

/**
 * One line of the card grid, a grid of its own: a line drawn or dropped leaves the other lines'
 * layout and painting as they were, where one grid for all would lay out and paint every card again.
 * A line drawn ahead of the view, off screen, comes in one step per frame: a card is built out of
 * the layout, which is script only; laid out hidden a frame later, which styles and lays it out; and
 * shown a frame after that, which paints it. So no frame of a scroll does more than one of these for
 * one card, even with two lines coming in. Until its first card is laid out the line holds the
 * height it is expected to take, and hiding leaves a card's size alone, so the line measures the
 * same throughout. A line on screen shows whole at once.
 * Memoised: the list redraws as lines come and go, and a line whose inputs held stays as it was.
 */
export const CardLine = memo(function CardLine({ line, columns, lineKey, lineRef, height, renderCard }: CardLineProps) {
  const element = useRef<HTMLDivElement | null>(null);
  const measuredRef = useCallback(
    (node: HTMLDivElement | null) => {
      element.current = node;
      lineRef(node);
    },
    [lineRef],
  );
  const [progress, setProgress] = useState<Progress>({ built: 1, laidOut: 0, shown: 0 });
  const length = line.length;
  const done = progress.shown >= length;
  useLayoutEffect(() => {
    if (done) return;
    if (element.current && onScreen(element.current)) {
      setProgress({ built: length, laidOut: length, shown: length });
      return;
    }
    return stepInFreeFrame(() => setProgress((current) => nextProgress(current, length)));
  }, [progress, done, length]);
  const { built, laidOut, shown } = progress;

  return (
    <div
      ref={measuredRef}
      data-line-key={lineKey}
      className="grid"
      style={{
        gridTemplateColumns: `repeat(${columns}, minmax(0, 1fr))`,
        gap: GRID_GAP,
        marginBottom: GRID_GAP,
        minHeight: laidOut === 0 ? height : undefined,
      }}
    >
      {line.slice(0, built).map((row, index) => (
        <div key={row.id} className="flex min-w-0 flex-col [&>*]:flex-1" style={index < shown ? undefined : index < laidOut ? HIDDEN : OUT_OF_LAYOUT}>
          {renderCard(row)}
        </div>
      ))}
    </div>
  );
});
