import type { KeyboardEvent, ReactNode } from 'react';

export interface BottomSheetProps {
  label: string;
  className?: string;
  /** A tap on the dimmed overlay. */
  onOverlay: () => void;
  onEscape?: () => void;
  children: ReactNode;
}

/**
 * A modal sheet rising from the bottom over a dimmed overlay. Keys typed while it is open stay in
 * it: none reaches the map behind.
 */
export function BottomSheet({ label, className = '', onOverlay, onEscape, children }: BottomSheetProps) {
  const onKeyDown = (event: KeyboardEvent<HTMLDivElement>) => {
    event.stopPropagation();
    if (event.key === 'Escape' && onEscape) {
      event.preventDefault();
      onEscape();
    }
  };
  return (
    <>
      <div className="mm-sheet-overlay" onClick={onOverlay} />
      <div role="dialog" aria-modal="true" aria-label={label} className={`mm-sheet ${className}`} onKeyDown={onKeyDown}>
        {children}
      </div>
    </>
  );
}
