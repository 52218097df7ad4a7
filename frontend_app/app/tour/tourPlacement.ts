export const CARD_WIDTH = 288;
const GAP = 10;
const CARD_ROOM = 150;
const EDGE = 12;
const ARROW_INSET = 16;

export interface TargetBox {
  top: number;
  bottom: number;
  left: number;
  right: number;
}

export interface CardPlacement {
  /** Above the target: `bottom` is the distance of the card's bottom edge from the window top. */
  above: boolean;
  top: number;
  left: number;
  /** The arrow's centre, from the card's left edge. */
  arrowLeft: number;
}

/** Where the step card goes: below the target unless there is no room, its right edge on the target's. */
export function placeTourCard(target: TargetBox, windowWidth: number, windowHeight: number): CardPlacement {
  const above = target.bottom + GAP + CARD_ROOM > windowHeight;
  const top = above ? Math.max(EDGE, target.top - GAP) : target.bottom + GAP;
  const left = Math.min(Math.max(target.right - CARD_WIDTH, EDGE), windowWidth - CARD_WIDTH - EDGE);
  const middle = (target.left + target.right) / 2 - left;
  const arrowLeft = Math.min(Math.max(middle, ARROW_INSET), CARD_WIDTH - ARROW_INSET);
  return { above, top, left, arrowLeft };
}
