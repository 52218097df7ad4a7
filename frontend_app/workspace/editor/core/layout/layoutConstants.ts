// Canvas units; they equal screen pixels at zoom 1.
export const lineHeight = 20;
export const nodeInsetX = 18;
export const horizontalGap = 40;
export const siblingGap = 8;
export const footerRowHeight = 18;
export const tagBandHeight = 18;
export const iconSize = 16;
export const iconPitch = 20;
export const checkboxSize = 16;
export const progressPieSize = 32;
export const dateBadgeSpace = 34;
export const minBodyHeight = 36;
export const minTextWidth = 80;
export const urlMinWidth = 120;

/** A font of the drawing's texts: the drawing draws with it and the layout measures with it. */
export interface TextFont {
  size: number;
  weight: 'normal' | 'bold' | 600;
}
/** The root's text. */
export const rootTextFont: TextFont = { size: 15, weight: 'bold' };
/** Every other node's text. */
export const nodeTextFont: TextFont = { size: 13, weight: 'normal' };
/** A search hit's text is drawn in this weight, at its own size. */
export const searchHitTextWeight: TextFont['weight'] = 'bold';
/** The label of the vault link row. */
export const vaultLinkFont: TextFont = { size: 10, weight: 600 };
