import type { LayoutBox } from '../core/layout';

/** What a node's drawing needs of its box; inside a node group it stands at (0, 0). */
export type DrawnBox = Pick<LayoutBox, 'x' | 'y' | 'w' | 'h' | 'direction' | 'node' | 'parts'>;
