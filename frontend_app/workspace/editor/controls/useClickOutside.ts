import { useEffect, useRef, type RefObject } from 'react';

/** Marks a button that opens a panel, so a press on it is not a press outside that panel. */
export const PICKER_TOGGLE_ATTRIBUTE = 'data-picker-toggle';

/** Matches the buttons that toggle the named panel. */
export const toggleSelector = (panel: string) => `[${PICKER_TOGGLE_ATTRIBUTE}="${panel}"]`;

/**
 * While open, a mouse press anywhere outside the element closes it; a press inside an element
 * matching `ignored` (the button that toggles it) does not count as outside.
 */
export function useClickOutside(open: boolean, element: RefObject<HTMLElement | null>, onClose: () => void, ignored?: string): void {
  const close = useRef(onClose);
  close.current = onClose;
  useEffect(() => {
    if (!open) return;
    const onPress = (event: MouseEvent) => {
      const inside = element.current;
      if (inside && event.target instanceof Node && inside.contains(event.target)) return;
      if (ignored && event.target instanceof Element && event.target.closest(ignored)) return;
      close.current();
    };
    document.addEventListener('mousedown', onPress);
    return () => document.removeEventListener('mousedown', onPress);
  }, [open, element, ignored]);
}
