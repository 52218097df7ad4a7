import { useRef } from 'react';
import type { RunEditorAction } from './editorActions';
import { isShown, TOOLBAR_GROUPS, type ToolbarButtonSpec, type ToolbarState } from './toolbarButtons';
import { shortcutLabel } from '../core/shortcuts';
import { useMenuKeys } from './useMenuKeys';

/** The rows of "More": a shortcut-table row, its caption, and the toolbar button whose action it runs. */
export const OVERFLOW_ROWS: readonly { id: string; caption: string; button: string }[] = [
  { id: 'node.checkbox', caption: 'Checkbox', button: 'Checkbox' },
  { id: 'node.progress', caption: 'Progress', button: 'Progress' },
  { id: 'node.colour', caption: 'Colour', button: 'Colour' },
  { id: 'node.icons', caption: 'Icons', button: 'Icons' },
  { id: 'node.dates', caption: 'Dates', button: 'Dates' },
  { id: 'node.labels', caption: 'Tags', button: 'Tags' },
  { id: 'view.zoomIn', caption: 'Zoom in', button: 'Zoom in' },
  { id: 'view.zoomOut', caption: 'Zoom out', button: 'Zoom out' },
  { id: 'view.zoomFit', caption: 'Fit view', button: 'Fit' },
  { id: 'node.autoAlign', caption: 'Auto-align', button: 'Align' },
  { id: 'view.focusMode', caption: 'Focus mode', button: 'Focus' },
  { id: 'find.shortcuts', caption: 'Shortcuts', button: 'Shortcuts' },
  { id: 'node.url', caption: 'URL', button: 'URL' },
  { id: 'node.addImage', caption: 'Image', button: 'Image' },
  { id: 'node.attachFile', caption: 'Attach file', button: 'Attach' },
  { id: 'node.linkVault', caption: 'Link to vault', button: 'Link' },
];

const buttonsByLabel = new Map<string, ToolbarButtonSpec>(TOOLBAR_GROUPS.flatMap((group) => group.buttons.map((spec) => [spec.label, spec] as const)));

export interface OverflowMenuProps {
  state: ToolbarState;
  run: RunEditorAction;
  onClose: () => void;
}

/** "More" in the lean density: the buttons that density hides, each with its key in the user's layout. */
export function OverflowMenu({ state, run, onClose }: OverflowMenuProps) {
  const menu = useRef<HTMLDivElement>(null);
  // Only the "More" button closes it; Escape is kept from the map all the same.
  const onKeyDown = useMenuKeys(menu);
  return (
    <div ref={menu} role="menu" aria-label="More actions" className="mm-menu mm-overflow-menu" onKeyDown={onKeyDown}>
      {OVERFLOW_ROWS.map((row) => {
        const spec = buttonsByLabel.get(row.button)!;
        if (!isShown(spec, state)) return null;
        return (
          <button
            key={row.id}
            type="button"
            role="menuitem"
            className="mm-menu-item"
            disabled={spec.disabled?.(state) ?? false}
            onClick={() => {
              onClose();
              run(spec.pick?.(state) ?? spec.action);
            }}
          >
            <span className="mm-menu-caption">{row.caption}</span>
            <kbd className="mm-menu-key">{shortcutLabel(row.id, state.layout, ' / ', state.onMac)}</kbd>
          </button>
        );
      })}
    </div>
  );
}
