import { memo, useCallback, useLayoutEffect, useRef, useState, type ReactNode } from 'react';
import { GRID_GAP } from './listWindow';
import type { VaultListItem } from './vaultDrafts';

export interface CardLineProps {
  line: readonly VaultListItem[];
  columns: number;
  lineKey: string;
  lineRef: (element: HTMLElement | null) => void;
  renderCard: (row: VaultListItem) => ReactNode;
}

const onScreen = (element: HTMLElement) => {
  const box = element.getBoundingClientRect();
  return box.bottom > 0 && box.top < window.innerHeight;
};

const HIDDEN = { visibility: 'hidden' } as const;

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
 * A line drawn ahead of the view, off screen, comes in one step per frame: a card is put in hidden,
 * which styles and lays it out, then shown a frame later, which paints it; so no frame of a scroll
 * both lays out and paints a card, nor handles more than one, even with two lines coming in.
 * Hiding leaves the card's size alone, so the line measures the same. A line on screen shows
 * whole at once.
 * Memoised: the list redraws as lines come and go, and a line whose inputs held stays as it was.
 */
export const CardLine = memo(function CardLine({ line, columns, lineKey, lineRef, renderCard }: CardLineProps) {
  const element = useRef<HTMLDivElement | null>(null);
  const measuredRef = useCallback(
    (node: HTMLDivElement | null) => {
      element.current = node;
      lineRef(node);
    },
    [lineRef],
  );
  // Step 2k puts card k in hidden, step 2k + 1 shows it.
  const [step, setStep] = useState(0);
  const lastStep = 2 * line.length - 1;
  useLayoutEffect(() => {
    if (step >= lastStep) return;
    if (element.current && onScreen(element.current)) {
      setStep(lastStep);
      return;
    }
    return stepInFreeFrame(() => setStep((current) => current + 1));
  }, [step, lastStep]);
  const mounted = (step >> 1) + 1;
  const revealed = (step + 1) >> 1;

  return (
    <div
      ref={measuredRef}
      data-line-key={lineKey}
      className="grid"
      style={{ gridTemplateColumns: `repeat(${columns}, minmax(0, 1fr))`, gap: GRID_GAP, marginBottom: GRID_GAP }}
    >
      {line.slice(0, mounted).map((row, index) => (
        <div key={row.id} className="flex min-w-0 flex-col [&>*]:flex-1" style={index < revealed ? undefined : HIDDEN}>
          {renderCard(row)}
        </div>
      ))}
    </div>
  );
});
