import { firstShownLine } from '../core/layout';

export const STATUS_HINT = 'Tab=child · Enter=sibling · F2=rename · F6=attach file · Alt+K=image · Space=fold · C=check · P=progress · I=icon · D=date · Ctrl+F=search';

/** "12 nodes · 3 selected": shown nodes, and the multi-selection when there is one. */
export function statusCounts(shown: number, multiSelected: number): string {
  const nodes = `${shown} node${shown === 1 ? '' : 's'}`;
  return multiSelected > 0 ? `${nodes} · ${multiSelected} selected` : nodes;
}

export interface StatusBarProps {
  /** Nodes on screen: none inside folded nodes or closed root sides. */
  shownNodes: number;
  multiSelected: number;
  selectedText: string;
}

/** The bar under the canvas: counts, the selected node and the key hint. */
export function StatusBar({ shownNodes, multiSelected, selectedText }: StatusBarProps) {
  return (
    <footer className="mm-statusbar">
      <span className="mm-statusbar-counts">{statusCounts(shownNodes, multiSelected)}</span>
      <span className="mm-statusbar-selected">Selected: {firstShownLine(selectedText)}</span>
      <span className="mm-statusbar-hint">{STATUS_HINT}</span>
    </footer>
  );
}
