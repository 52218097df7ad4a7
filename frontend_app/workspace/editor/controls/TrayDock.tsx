import type { ReactNode } from 'react';
import { useShallow } from 'zustand/react/shallow';
import { useUiPrefsStore, type TrayPosition } from '../../../app/stores/uiPrefsStore';
import { ColourTray } from './ColourTray';
import { IconTray } from './IconTray';

export interface TrayDockProps {
  currentColour: string | null;
  currentIcons: readonly string[];
  onColour: (colour: string | null) => void;
  onIcon: (name: string | null) => void;
  /** The canvas area the trays sit around. */
  children: ReactNode;
}

/** Docks the switched-on trays at their sides of the canvas: rows above and below, columns beside it. */
export function TrayDock({ currentColour, currentIcons, onColour, onIcon, children }: TrayDockProps) {
  const prefs = useUiPrefsStore(
    useShallow((s) => ({
      colourTrayEnabled: s.colourTrayEnabled,
      colourTrayPosition: s.colourTrayPosition,
      iconTrayEnabled: s.iconTrayEnabled,
      iconTrayPosition: s.iconTrayPosition,
    })),
  );
  const at = (side: TrayPosition) => {
    const orientation = side === 'top' || side === 'bottom' ? 'horizontal' : 'vertical';
    return (
      <>
        {prefs.colourTrayEnabled && prefs.colourTrayPosition === side && (
          <ColourTray orientation={orientation} currentColour={currentColour} onSelect={onColour} />
        )}
        {prefs.iconTrayEnabled && prefs.iconTrayPosition === side && (
          <IconTray orientation={orientation} currentIcons={currentIcons} onSelect={onIcon} />
        )}
      </>
    );
  };
  return (
    <div className="flex min-h-0 flex-1 flex-col">
      {at('top')}
      <div className="flex min-h-0 flex-1">
        <div className="flex max-w-[12rem] shrink-0">{at('left')}</div>
        {children}
        <div className="flex max-w-[12rem] shrink-0">{at('right')}</div>
      </div>
      {at('bottom')}
    </div>
  );
}
