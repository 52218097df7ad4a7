import { useEffect, useRef, type RefObject } from 'react';

/** While open, a mouse press anywhere outside the element closes it. */
export function useClickOutside(open: boolean, element: RefObject<HTMLElement | null>, onClose: () => void): void {
  const close = useRef(onClose);
  close.current = onClose;
  useEffect(() => {
    if (!open) return;
    const onPress = (event: MouseEvent) => {
      const inside = element.current;
      if (inside && event.target instanceof Node && inside.contains(event.target)) return;
      close.current();
    };
    document.addEventListener('mousedown', onPress);
    return () => document.removeEventListener('mousedown', onPress);
  }, [open, element]);
}
