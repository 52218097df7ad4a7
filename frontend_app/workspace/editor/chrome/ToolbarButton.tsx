import { forwardRef } from 'react';
import { PICKER_TOGGLE_ATTRIBUTE } from '../controls/useClickOutside';
import type { RunEditorAction } from './editorActions';
import type { ToolbarButtonSpec, ToolbarState } from './toolbarButtons';
import { toolbarShortcut } from './toolbarShortcut';


export interface ToolbarButtonProps {
  spec: ToolbarButtonSpec;
  state: ToolbarState;
  run: RunEditorAction;
  /** The selected node's colour behind the Colour button. */
  background?: string | null;
}

/** One right-hand toolbar button: its glyph, and the label and key line the density shows. */
export const ToolbarButton = forwardRef<HTMLButtonElement, ToolbarButtonProps>(function ToolbarButton({ spec, state, run, background }, ref) {
  const Glyph = spec.glyph;
  const active = spec.active?.(state) ?? false;
  const shortcut = spec.shortcutId ? toolbarShortcut(spec.shortcutId, state.layout, state.onMac) : '';
  const classes = ['mm-btn', spec.essential && 'mm-essential', active && 'mm-btn--active'].filter(Boolean).join(' ');
  return (
    <button
      ref={ref}
      type="button"
      className={classes}
      data-label={spec.label}
      data-shortcut={shortcut || undefined}
      data-tour={spec.tour}
      {...(spec.toggles ? { [PICKER_TOGGLE_ATTRIBUTE]: spec.toggles } : {})}
      aria-label={spec.label}
      aria-pressed={spec.active ? active : undefined}
      title={spec.tooltip(state)}
      disabled={spec.disabled?.(state) ?? false}
      style={background ? { background } : undefined}
      onClick={() => run(spec.pick?.(state) ?? spec.action)}
    >
      <Glyph size={15} aria-hidden="true" />
      <span className="mm-btn-text">{spec.label}</span>
    </button>
  );
});
