import { useEffect, type KeyboardEvent, type RefObject } from 'react';

const ITEMS = '[role="menuitem"]:not(:disabled), [role="menuitemradio"]:not(:disabled)';

/**
 * Keys typed while a menu is open belong to it: the first entry takes the focus, the arrows,
 * Home and End move between entries, Escape runs `onEscape` (when the menu closes on it), and no
 * key reaches the map's key handler behind the menu.
 */
export function useMenuKeys(menu: RefObject<HTMLElement | null>, onEscape?: () => void) {
  useEffect(() => {
    menu.current?.querySelector<HTMLElement>(ITEMS)?.focus();
  }, [menu]);
  return (event: KeyboardEvent<HTMLElement>) => {
    event.stopPropagation();
    const items = [...(menu.current?.querySelectorAll<HTMLElement>(ITEMS) ?? [])];
    const at = items.indexOf(document.activeElement as HTMLElement);
    const moveTo = (index: number) => {
      event.preventDefault();
      items[(index + items.length) % items.length]?.focus();
    };
    if (event.key === 'ArrowDown') moveTo(at + 1);
    else if (event.key === 'ArrowUp') moveTo(at < 0 ? items.length - 1 : at - 1);
    else if (event.key === 'Home') moveTo(0);
    else if (event.key === 'End') moveTo(items.length - 1);
    else if (event.key === 'Tab') event.preventDefault();
    else if (event.key === 'Escape' && onEscape) {
      event.preventDefault();
      onEscape();
    }
  };
}
