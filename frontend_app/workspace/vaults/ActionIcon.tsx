import { actionIconStyles, type ActionIconName } from './actionIconSheet';

// One sheet for the whole page, added when the list's code loads.
if (typeof document !== 'undefined') {
  const sheet = document.createElement('style');
  sheet.dataset.sheet = 'action-icons';
  sheet.textContent = actionIconStyles();
  document.head.appendChild(sheet);
}

/** A 16 px action icon, drawn as the button around it is coloured; the button carries the name. */
export function ActionIcon({ name }: { name: ActionIconName }) {
  return <span aria-hidden className={`action-icon action-icon--${name}`} />;
}
