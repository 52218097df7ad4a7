import { ArrowLeft, Check, Maximize, Mic, Plus, SlidersHorizontal, Trash2, X, type LucideIcon } from 'lucide-react';
import type { RunEditorAction } from '../chrome/editorActions';

export interface MobileBottomBarProps {
  run: RunEditorAction;
  onBack: () => void;
  selectedIsRoot: boolean;
  rootAloneSelected: boolean;
  /** "Delete" only arms this; "Confirm" deletes and "Cancel" disarms. */
  confirmingDelete: boolean;
  onConfirmingDelete: (armed: boolean) => void;
  onRecord: () => void;
  propsOpen: boolean;
  onToggleProps: () => void;
}

function BarButton(props: { caption: string; title: string; glyph: LucideIcon; onClick: () => void; disabled?: boolean; active?: boolean; tour?: string; danger?: boolean }) {
  const Glyph = props.glyph;
  const classes = ['mm-mobile-btn', props.active && 'mm-btn--active', props.danger && 'mm-btn--danger'].filter(Boolean).join(' ');
  return (
    <button type="button" className={classes} title={props.title} data-tour={props.tour} disabled={props.disabled} aria-pressed={props.active} onClick={props.onClick}>
      <Glyph size={20} aria-hidden="true" />
      <span>{props.caption}</span>
    </button>
  );
}

/** The phone's bottom bar of the most used actions, each with a caption under its glyph. */
export function MobileBottomBar(props: MobileBottomBarProps) {
  return (
    <nav className="mm-mobile-bottombar" aria-label="Editor actions">
      <BarButton caption="Back" title="Back to vaults" glyph={ArrowLeft} onClick={props.onBack} />
      <BarButton caption="Add" title="Add child node" glyph={Plus} tour="add-child" onClick={() => props.run('addChild')} />
      {props.confirmingDelete ? (
        <>
          <BarButton
            caption="Confirm"
            title="Confirm delete"
            glyph={Check}
            danger
            onClick={() => {
              props.onConfirmingDelete(false);
              props.run('remove');
            }}
          />
          <BarButton caption="Cancel" title="Cancel" glyph={X} onClick={() => props.onConfirmingDelete(false)} />
        </>
      ) : (
        <BarButton caption="Delete" title="Delete node" glyph={Trash2} disabled={props.rootAloneSelected} onClick={() => props.onConfirmingDelete(true)} />
      )}
      <BarButton caption="Record" title="Record voice note" glyph={Mic} disabled={props.selectedIsRoot} onClick={props.onRecord} />
      <BarButton caption="Fit" title="Fit all nodes in view" glyph={Maximize} onClick={() => props.run('fitView')} />
      <BarButton caption="Props" title="Node properties" glyph={SlidersHorizontal} active={props.propsOpen} onClick={props.onToggleProps} />
    </nav>
  );
}
