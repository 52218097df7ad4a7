import { useRef, type ReactNode } from 'react';
import { useMenuKeys } from './useMenuKeys';

/** Gives a drop-down the menu keys: arrows between entries, Escape closes, nothing reaches the map. */
export function KeyedMenu({ onEscape, children }: { onEscape: () => void; children: ReactNode }) {
  const holder = useRef<HTMLDivElement>(null);
  const onKeyDown = useMenuKeys(holder, onEscape);
  return (
    <div ref={holder} className="mm-keyed-menu" onKeyDown={onKeyDown}>
      {children}
    </div>
  );
}
