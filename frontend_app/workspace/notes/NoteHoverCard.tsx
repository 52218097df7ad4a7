import { useCallback, useEffect, useRef, useState, type PointerEvent as ReactPointerEvent } from 'react';
import type { MapNode, Point } from '../document';
import type { LayoutBox } from '../editor/core/layout';
import { visibleTextLines } from '../editor/core/layout/nodeParts';
import { openClickedLink } from './noteLinks';

const HIDE_DELAY_MS = 140;

/** Shows a node's note on the map while the pointer is on the node (or on the card). */
export function useNoteHover() {
  const [nodeId, setNodeId] = useState<string | null>(null);
  const hideTimer = useRef<ReturnType<typeof setTimeout>>(undefined);
  const onCard = useRef(false);

  const show = useCallback((id: string) => {
    clearTimeout(hideTimer.current);
    setNodeId(id);
  }, []);
  const hideSoon = useCallback(() => {
    clearTimeout(hideTimer.current);
    hideTimer.current = setTimeout(() => {
      if (!onCard.current) setNodeId(null);
    }, HIDE_DELAY_MS);
  }, []);
  const enterCard = useCallback(() => {
    clearTimeout(hideTimer.current);
    onCard.current = true;
  }, []);
  const leaveCard = useCallback(() => {
    onCard.current = false;
    setNodeId(null);
  }, []);
  useEffect(() => () => clearTimeout(hideTimer.current), []);

  /** Pointer handlers for the canvas: nodes carry their id in `data-node`. */
  const canvasHandlers = {
    onPointerOver: (event: ReactPointerEvent) => {
      const id = (event.target as Element).closest?.('[data-node]')?.getAttribute('data-node');
      if (id) show(id);
    },
    onPointerOut: (event: ReactPointerEvent) => {
      const from = (event.target as Element).closest?.('[data-node]');
      const to = event.relatedTarget instanceof Element ? event.relatedTarget.closest('[data-node]') : null;
      if (from && from !== to) hideSoon();
    },
  };
  return { nodeId, canvasHandlers, enterCard, leaveCard, hide: leaveCard };
}

interface NoteHoverCardProps {
  node: MapNode;
  box: LayoutBox;
  pan: Point;
  zoom: number;
  html: string;
  onEnter: () => void;
  onLeave: () => void;
  onOpenFile: (id: string) => void;
}

/** The card beside a hovered node with its rendered note. */
export function NoteHoverCard({ node, box, pan, zoom, html, onEnter, onLeave, onOpenFile }: NoteHoverCardProps) {
  const card = useRef<HTMLDivElement>(null);
  const title = visibleTextLines(node.text).find((line) => line.trim() !== '') ?? 'Note';
  return (
    <div
      ref={card}
      className="mm-note-hover"
      tabIndex={-1}
      style={{ left: pan.x + (box.x + box.w + 10) * zoom, top: pan.y + (box.y + Math.min(20, box.h / 2)) * zoom }}
      onPointerEnter={() => {
        onEnter();
        card.current?.focus({ preventScroll: true });
      }}
      onPointerLeave={onLeave}
      onWheel={(event) => event.stopPropagation()}
      onPointerDown={(event) => event.stopPropagation()}
      onMouseDown={(event) => event.stopPropagation()}
      onClick={(event) => openClickedLink(event, onOpenFile)}
    >
      <div className="mm-note-hover-title">{title}</div>
      <div className="mm-notes-preview" dangerouslySetInnerHTML={{ __html: html }} />
    </div>
  );
}
