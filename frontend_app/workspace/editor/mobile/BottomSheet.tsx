import { useEffect, useRef, type KeyboardEvent, type ReactNode } from 'react';

export interface BottomSheetProps {
  label: string;
  className?: string;
  /** A tap on the dimmed overlay. */
  onOverlay: () => void;
  onEscape?: () => void;
  children: ReactNode;
}

/**
 * A modal sheet rising from the bottom over a dimmed overlay. It takes the focus when it opens
 * (unless a field inside took it), so keys typed while it is open stay in it and none reaches
 * the map behind.
 */
export function BottomSheet({ label, className = '', onOverlay, onEscape, children }: BottomSheetProps) {
  const sheet = useRef<HTMLDivElement>(null);
  // Only a tap that starts on the overlay closes the sheet: the finger that opened it (a hold,
  // a double tap) lifts over the overlay too.
  const pressedOverlay = useRef(false);
  useEffect(() => {
    if (!sheet.current?.contains(document.activeElement)) sheet.current?.focus();
  }, []);
  const onKeyDown = (event: KeyboardEvent<HTMLDivElement>) => {
    event.stopPropagation();
    if (event.key === 'Escape' && onEscape) {
      event.preventDefault();
      onEscape();
    }
  };
  return (
    <>
      <div
        className="mm-sheet-overlay"
        onPointerDown={() => {
          pressedOverlay.current = true;
        }}
        onClick={() => {
          if (pressedOverlay.current) onOverlay();
          pressedOverlay.current = false;
        }}
      />
      <div ref={sheet} role="dialog" aria-modal="true" aria-label={label} tabIndex={-1} className={`mm-sheet ${className}`} onKeyDown={onKeyDown}>
        {children}
      </div>
    </>
  );
}
