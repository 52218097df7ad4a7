import { ACCENT, DROP_TARGET_COLOUR, mapVar, SEARCH_HIT_COLOUR } from './mapTheme';

/**
 * The drawing's fixed presentation, shared by every element of a class
 * instead of repeated on each one. It travels inside the SVG, so a copy of
 * the drawing (the picture exports) keeps it.
 */
export const MAP_CANVAS_STYLE = `
.mm-canvas .mm-node-group { cursor: pointer; transition: opacity 0.35s ease; }
.mm-canvas.mm-dragging .mm-node-group { cursor: grabbing; }
.mm-canvas .mm-node-group.mm-faded { opacity: 0.12; pointer-events: none; }
.mm-canvas .mm-node-box { stroke-width: 1.5; }
.mm-canvas .mm-selected > .mm-node-box { stroke: ${ACCENT}; stroke-width: 2.5; }
.mm-canvas .mm-drop-target > .mm-node-box { stroke: ${DROP_TARGET_COLOUR}; stroke-width: 3; }
.mm-canvas .mm-node-text { text-anchor: middle; dominant-baseline: middle; pointer-events: none; user-select: none; font-size: 13px; }
.mm-canvas .mm-node-text.mm-root-text { font-size: 15px; font-weight: bold; }
.mm-canvas .mm-node-text.mm-search-highlight { fill: ${SEARCH_HIT_COLOUR}; font-weight: bold; }
.mm-canvas .mm-connection { fill: none; stroke-width: 2; stroke-linecap: round; opacity: 0.55; }
.mm-canvas .mm-connection.mm-faded { opacity: 0.08; }
.mm-canvas .mm-collapse-btn { cursor: pointer; }
.mm-canvas .mm-collapse-btn circle { fill: ${mapVar('collapse-fill')}; stroke: ${mapVar('collapse-stroke')}; stroke-width: 1.5; }
.mm-canvas .mm-collapse-btn text { text-anchor: middle; dominant-baseline: middle; font-size: 11px; font-weight: bold; fill: ${mapVar('collapse-text')}; }
.mm-canvas .mm-collapse-btn:hover circle { fill: ${ACCENT}; }
.mm-canvas .mm-collapse-btn:hover text { fill: #ffffff; }
`;
