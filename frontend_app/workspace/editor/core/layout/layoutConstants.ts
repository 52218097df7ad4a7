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
/** Node text is always measured at this size, whatever size it is drawn at. */
export const nodeTextMeasureSize = 14;
