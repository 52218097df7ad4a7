import { useLayoutEffect, useRef, type RefObject } from 'react';

/** Marks the element around a sign-in card whose bottom margin may take up what arrives late. */
export const CARD_HOLDER_ATTRIBUTE = 'data-card-holder';

const topInDocument = (element: Element) => element.getBoundingClientRect().top + window.scrollY;

/**
 * Keeps the element where the user saw it when something above it arrives late (the provider
 * buttons come with the service's answer, after the page was painted and a fast user may already
 * be aiming at the password field). Runs before the browser paints the change. The card is centred
 * in the window, so content that grows by h moves it h / 2 down; twice that much space below the
 * card takes it back. Where the card is taller than the window it is not centred, and the page is
 * scrolled by what it moved instead.
 */
export function useKeptInPlace(target: RefObject<HTMLElement | null>, lateContent: unknown): void {
  const lastTop = useRef<number | null>(null);
  useLayoutEffect(() => {
    const element = target.current;
    if (!element) return;
    const before = lastTop.current;
    if (before !== null) {
      let moved = topInDocument(element) - before;
      const holder = element.closest<HTMLElement>(`[${CARD_HOLDER_ATTRIBUTE}]`);
      if (moved > 0.5 && holder) {
        const margin = parseFloat(holder.style.marginBottom) || 0;
        holder.style.marginBottom = `${margin + 2 * moved}px`;
        const remaining = topInDocument(element) - before;
        if (remaining > moved - 0.5) holder.style.marginBottom = margin > 0 ? `${margin}px` : '';
        moved = topInDocument(element) - before;
      }
      if (Math.abs(moved) > 0.5) window.scrollBy(0, moved);
    }
    lastTop.current = topInDocument(element);
  }, [target, lateContent]);
}
