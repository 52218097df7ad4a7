export { shortcutActions, shortcutGroups, shortcutKeys } from './shortcutTable';
export type { ShortcutAction, ShortcutGroup } from './shortcutTable';
export { formatShortcut, shortcutLabel } from './formatShortcut';
