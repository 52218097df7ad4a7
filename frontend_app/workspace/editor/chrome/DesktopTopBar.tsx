import { useRef, useState } from 'react';
import type { DensityPreset } from '../../../app/stores/uiPrefsStore';
import { ChoosingPickers, type ChoosingControlsProps } from '../controls/ChoosingControls';
import { EditorExportMenu, type EditorExportMenuProps } from '../exporting/EditorExportMenu';
import { EditorToolbar, type EditorToolbarProps } from './EditorToolbar';
import { KeyedMenu } from './KeyedMenu';
import { OverflowMenu } from './OverflowMenu';
import type { RibbonTab } from './toolbarButtons';

export interface DesktopTopBarProps extends Omit<EditorToolbarProps, 'ribbonTab' | 'onRibbonTab' | 'exportButtonRef' | 'popovers'> {
  density: DensityPreset;
  choosing: ChoosingControlsProps;
  overflowOpen: boolean;
  onCloseOverflow: () => void;
  /** The export drop-down while it is open; absent when the page cannot export. */
  exportMenu?: Omit<EditorExportMenuProps, 'anchorRef'>;
}

/** The desktop toolbar with what drops down from it: the pickers, "More" and the export menu. */
export function DesktopTopBar({ choosing, overflowOpen, onCloseOverflow, exportMenu, ...toolbar }: DesktopTopBarProps) {
  const [ribbonTab, setRibbonTab] = useState<RibbonTab>('home');
  const exportButton = useRef<HTMLButtonElement>(null);
  return (
    <EditorToolbar
      {...toolbar}
      ribbonTab={ribbonTab}
      onRibbonTab={setRibbonTab}
      exportButtonRef={exportButton}
      popovers={
        <>
          <ChoosingPickers {...choosing} colourClassName="mm-picker-popover" iconClassName="mm-picker-popover" />
          {overflowOpen && <OverflowMenu state={toolbar.state} run={toolbar.run} onClose={onCloseOverflow} />}
          {exportMenu && (
            <KeyedMenu onEscape={exportMenu.onClose}>
              <EditorExportMenu {...exportMenu} anchorRef={exportButton} />
            </KeyedMenu>
          )}
        </>
      }
    />
  );
}
