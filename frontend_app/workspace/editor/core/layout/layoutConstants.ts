// Canvas units; they equal screen pixels at zoom 1.
export const LINE_HEIGHT = 20;
export const NODE_INSET_X = 18;
export const HORIZONTAL_GAP = 40;
export const SIBLING_GAP = 8;
export const FOOTER_ROW_HEIGHT = 18;
export const TAG_BAND_HEIGHT = 18;
export const ICON_SIZE = 16;
export const ICON_PITCH = 20;
export const CHECKBOX_SIZE = 16;
export const PROGRESS_PIE_SIZE = 32;
export const DATE_BADGE_SPACE = 34;
export const MIN_BODY_HEIGHT = 36;
export const MIN_TEXT_WIDTH = 80;
export const URL_MIN_WIDTH = 120;
/** Node text is always measured at this size, whatever size it is drawn at. */
export const NODE_TEXT_MEASURE_SIZE = 14;
