import { actionIconStyles, type ActionIconName } from './actionIconSheet';

// One sheet for the whole page, added when the list's code loads.
if (typeof document !== 'undefined') {
  const sheet = document.createElement('style');
  sheet.dataset.sheet = 'action-icons';
  sheet.textContent = actionIconStyles();
  document.head.appendChild(sheet);
}

/** The classes that draw a 16 px action icon as the button's own picture; the button carries the name. */
export const actionIconClass = (name: ActionIconName) => `action-icon action-icon--${name}`;
