import { nodeTextFont, rootTextFont, searchHitTextWeight, TEXT_FONT_FAMILY, type TextFont } from '../core/layout';
import { ACCENT, DROP_TARGET_COLOUR, mapThemeRules, mapVar, SEARCH_HIT_COLOUR } from './mapTheme';

const BRIGHTER = 'brightness(1.08)';
const SELECTED_GLOW = `drop-shadow(0 0 6px ${ACCENT})`;
const MULTI_SELECTED_GLOW = `drop-shadow(0 0 4px ${ACCENT})`;
const DROP_TARGET_GLOW = `drop-shadow(0 0 8px ${DROP_TARGET_COLOUR}88)`;
// The layout measures node texts in these fonts (and the canvas's family), so the drawing must use them.
const fontRules = (font: TextFont) => `font-size: ${font.size}px; font-weight: ${font.weight};`;

/**
 * The drawing's fixed presentation, shared by every element of a class
 * instead of repeated on each one. It travels inside the SVG, so a copy of
 * the drawing (the picture exports) keeps it.
 *
 * Each state's rules are more specific than the one before (selected, then
 * multi-selected, then drop target), so the latest wins when a node is in
 * several; a state's hover rule repeats its glow, since one filter replaces
 * the other.
 */
export const MAP_CANVAS_STYLE = `${mapThemeRules()}
.mm-canvas { cursor: grab; font-family: ${TEXT_FONT_FAMILY}; }
.mm-canvas:active { cursor: grabbing; }
.mm-canvas .mm-node-group { cursor: pointer; transition: opacity 0.35s ease; }
.mm-canvas.mm-dragging .mm-node-group { cursor: grabbing; }
.mm-canvas .mm-node-group.mm-faded { opacity: 0.12; pointer-events: none; }
.mm-canvas .mm-node-group rect { transition: stroke 0.12s ease, stroke-width 0.12s ease, filter 0.12s ease; }
.mm-canvas .mm-node-box { stroke-width: 1.5; }
.mm-canvas .mm-node-group:hover > .mm-node-box { filter: ${BRIGHTER}; }
.mm-canvas .mm-selected > .mm-node-box { stroke: ${ACCENT}; stroke-width: 2.5; filter: ${SELECTED_GLOW}; }
.mm-canvas .mm-selected:hover > .mm-node-box { filter: ${BRIGHTER} ${SELECTED_GLOW}; }
.mm-canvas .mm-node-group.mm-multi-selected rect { stroke: ${ACCENT}; stroke-width: 2; stroke-dasharray: 5 3; filter: ${MULTI_SELECTED_GLOW}; }
.mm-canvas .mm-node-group.mm-multi-selected:hover > .mm-node-box { filter: ${BRIGHTER} ${MULTI_SELECTED_GLOW}; }
.mm-canvas .mm-node-group.mm-drop-target rect { stroke: ${DROP_TARGET_COLOUR}; stroke-width: 3; stroke-dasharray: none; filter: ${DROP_TARGET_GLOW}; }
.mm-canvas .mm-node-group.mm-drop-target:hover > .mm-node-box { filter: ${BRIGHTER} ${DROP_TARGET_GLOW}; }
.mm-canvas .mm-node-text { text-anchor: middle; dominant-baseline: middle; pointer-events: none; user-select: none; ${fontRules(nodeTextFont)} }
.mm-canvas .mm-node-text.mm-root-text { ${fontRules(rootTextFont)} }
.mm-canvas .mm-node-text.mm-search-highlight { fill: ${SEARCH_HIT_COLOUR}; font-weight: ${searchHitTextWeight}; }
.mm-canvas .mm-checkbox-g:hover { filter: brightness(1.15); }
.mm-canvas .mm-url-link:hover { opacity: 0.8; }
.mm-canvas .mm-node-image { cursor: zoom-in; }
.mm-canvas .mm-node-image:hover { opacity: 0.88; }
.mm-canvas .mm-connection { fill: none; stroke-width: 2; stroke-linecap: round; opacity: 0.55; transition: opacity 0.35s ease; }
.mm-canvas .mm-connection.mm-faded { opacity: 0.08; }
.mm-canvas .mm-collapse-btn { cursor: pointer; }
.mm-canvas .mm-collapse-btn circle { fill: ${mapVar('collapse-fill')}; stroke: ${mapVar('collapse-stroke')}; stroke-width: 1.5; }
.mm-canvas .mm-collapse-btn text { text-anchor: middle; dominant-baseline: middle; font-size: 11px; font-weight: bold; fill: ${mapVar('collapse-text')}; }
.mm-canvas .mm-collapse-btn:hover circle { fill: ${ACCENT}; }
.mm-canvas .mm-collapse-btn:hover text { fill: #ffffff; }
`;
