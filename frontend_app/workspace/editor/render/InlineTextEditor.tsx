import { useLayoutEffect, useRef } from 'react';
import { inlineEditorBox, type NodeGeometry } from '../core/layout';
import { useMapRenderContext } from './renderContext';
import { useRenameDraft } from './sceneStore';
import type { NodeVisual } from './nodeVisual';
import type { DrawnBox } from './drawnBox';

/** The desktop in-place editor of a node's text; of its keys only Tab reaches the editor's key handler. */
export function InlineTextEditor({ box, geometry, visual }: { box: DrawnBox; geometry: NodeGeometry; visual: NodeVisual }) {
  const { scene, actions } = useMapRenderContext();
  const draft = useRenameDraft(scene, box.node.id);
  const field = useRef<HTMLTextAreaElement>(null);
  // Focused in the same step that draws it, so that the key after the one
  // that opened it already lands here; a later focus would lose what a fast
  // typist typed in between. The caret goes after the text.
  useLayoutEffect(() => {
    const element = field.current;
    if (!element) return;
    element.focus({ preventScroll: true });
    element.setSelectionRange(element.value.length, element.value.length);
  }, []);
  const area = inlineEditorBox(box, geometry, draft);
  return (
    <foreignObject x={area.x} y={area.y} width={area.w} height={area.h}>
      <textarea
        ref={field}
        className="mm-edit-textarea"
        value={draft}
        style={{
          width: '100%',
          height: '100%',
          boxSizing: 'border-box',
          color: visual.textColour,
          background: visual.fill,
          fontSize: 13,
          lineHeight: 1.5,
          textAlign: 'center',
          padding: '4px 8px',
          border: 'none',
          resize: 'none',
          outline: 'none',
        }}
        onChange={(event) => actions.onRenameDraftChange(event.target.value)}
        onPointerDown={(event) => event.stopPropagation()}
        onMouseDown={(event) => event.stopPropagation()}
        onKeyDown={(event) => {
          // The editor's key handler ends the name on Tab and adds a child.
          if (event.key === 'Tab') return;
          event.stopPropagation();
          if (event.key === 'Enter' && !event.shiftKey) {
            event.preventDefault();
            actions.onCommitRename();
          } else if (event.key === 'Escape') {
            event.preventDefault();
            actions.onCancelRename();
          }
        }}
        onBlur={() => actions.onCommitRename()}
      />
    </foreignObject>
  );
}
