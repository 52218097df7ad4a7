import { actionIconStyles, canvasRasterizer, type ActionIconName } from './actionIconSheet';

// One sheet for the whole page, added when the list's code loads: the SVG pictures at once, the
// bitmaps once the page has a moment to spare (drawing them all takes a few tens of milliseconds).
if (typeof document !== 'undefined') {
  const sheet = document.createElement('style');
  sheet.dataset.sheet = 'action-icons';
  sheet.textContent = actionIconStyles();
  document.head.appendChild(sheet);
  const drawBitmaps = () => {
    sheet.textContent = actionIconStyles(canvasRasterizer);
  };
  // Not every web view has idle callbacks.
  const whenIdle: ((run: () => void) => unknown) | undefined = window.requestIdleCallback?.bind(window);
  if (whenIdle) whenIdle(drawBitmaps);
  else window.setTimeout(drawBitmaps, 500);
}

/** The classes that draw a 16 px action icon as the button's own picture; the button carries the name. */
export const actionIconClass = (name: ActionIconName) => `action-icon action-icon--${name}`;
