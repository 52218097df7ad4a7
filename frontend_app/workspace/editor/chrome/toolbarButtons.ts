import {
  AlignCenterHorizontal,
  Calendar,
  Download,
  FolderLock,
  Focus,
  GitBranchPlus,
  Globe,
  History,
  Image,
  Keyboard,
  Link,
  ListPlus,
  Maximize,
  Moon,
  Palette,
  Paperclip,
  Percent,
  Redo2,
  Search,
  Send,
  Share2,
  Smile,
  SquareCheck,
  StickyNote,
  Sun,
  Tag,
  Trash2,
  Undo2,
  ZoomIn,
  ZoomOut,
  type LucideIcon,
} from 'lucide-react';
import type { KeyboardLayout } from '../../../app/stores/uiPrefsStore';
import type { EditorAction } from './editorActions';
import { withShortcut } from './toolbarShortcut';

export type RibbonTab = 'home' | 'insert' | 'view' | 'export';
export const RIBBON_TABS: readonly { id: RibbonTab; caption: string }[] = [
  { id: 'home', caption: 'Home' },
  { id: 'insert', caption: 'Insert' },
  { id: 'view', caption: 'View' },
  { id: 'export', caption: 'Export' },
];

/** What the toolbar's buttons show and allow at this moment. */
export interface ToolbarState {
  layout: KeyboardLayout;
  onMac: boolean;
  canUndo: boolean;
  canRedo: boolean;
  selectedIsRoot: boolean;
  /** The root is selected and nothing else is. */
  rootAloneSelected: boolean;
  focusMode: boolean;
  /** The open panels and pickers, by the toolbar's toggle names. */
  open: ReadonlySet<string>;
  /** Present when the page offers vault links: the selected node's link label, or null when it has none. */
  vaultLink?: { linkedLabel: string | null };
  /** The selected node's file count text and names for the Notes tooltip, when it has files. */
  notesFiles?: { countText: string; names: readonly string[] };
  /** Present when the secure panel exists. */
  securePanel?: { published: boolean; busy: boolean };
  historyOffered: boolean;
  exportOffered: boolean;
  theme: 'dark' | 'light';
  /** Density "large" moves the theme and settings buttons to the navigation row. */
  large: boolean;
}

export interface ToolbarButtonSpec {
  label: string;
  glyph: LucideIcon;
  tooltip: (s: ToolbarState) => string;
  action: EditorAction;
  /** Picks another action in some states (Publish republishes once published). */
  pick?: (s: ToolbarState) => EditorAction;
  /** The shortcut-table row whose key the button carries on its shortcut line. */
  shortcutId?: string;
  disabled?: (s: ToolbarState) => boolean;
  active?: (s: ToolbarState) => boolean;
  shown?: (s: ToolbarState) => boolean;
  essential?: boolean;
  tour?: string;
  /** A press on the button must not count as a press outside the panel it toggles. */
  toggles?: string;
}

export interface ToolbarGroupSpec {
  caption: string;
  tab: RibbonTab | null;
  buttons: readonly ToolbarButtonSpec[];
  shown?: (s: ToolbarState) => boolean;
}

/** The Notes tooltip's file part: "1 file" or "3 files" and their names; none without files. */
export function notesFileSummary(files: readonly { name: string }[]): ToolbarState['notesFiles'] {
  if (files.length === 0) return undefined;
  return { countText: files.length === 1 ? '1 file' : `${files.length} files`, names: files.map((file) => file.name) };
}

const keyed = (text: string, id: string) => (s: ToolbarState) => withShortcut(text, id, s.layout, s.onMac);

function notesTooltip(s: ToolbarState): string {
  const base = withShortcut('Notes', 'node.notesToggle', s.layout, s.onMac);
  if (!s.notesFiles) return base;
  return `${base} · ${s.notesFiles.countText}: ${s.notesFiles.names.slice(0, 3).join(', ')}`;
}

function publishTooltip(s: ToolbarState): string {
  if (s.securePanel?.busy) return 'Publishing…';
  if (s.securePanel?.published) return withShortcut('Republish — update the public copy', 'vault.publish', s.layout, s.onMac);
  return withShortcut('Publish this map publicly', 'vault.publish', s.layout, s.onMac);
}

const themeTooltip = (s: ToolbarState) => (s.theme === 'dark' ? 'Switch to light mode' : 'Switch to dark mode');

export const THEME_BUTTON: ToolbarButtonSpec = {
  label: 'Theme',
  glyph: Sun,
  tooltip: themeTooltip,
  action: 'toggleTheme',
};
export const themeGlyph = (theme: 'dark' | 'light'): LucideIcon => (theme === 'dark' ? Sun : Moon);

/** The right part of the toolbar, group by group, in the order shown. */
export const TOOLBAR_GROUPS: readonly ToolbarGroupSpec[] = [
  {
    caption: 'Edit',
    tab: 'home',
    buttons: [
      { label: 'Undo', glyph: Undo2, tooltip: keyed('Undo', 'edit.undo'), shortcutId: 'edit.undo', action: 'undo', disabled: (s) => !s.canUndo, essential: true },
      { label: 'Redo', glyph: Redo2, tooltip: keyed('Redo', 'edit.redo'), shortcutId: 'edit.redo', action: 'redo', disabled: (s) => !s.canRedo, essential: true },
    ],
  },
  {
    caption: 'Node',
    tab: 'home',
    buttons: [
      { label: 'Child', glyph: GitBranchPlus, tooltip: keyed('Add child', 'node.addChild'), shortcutId: 'node.addChild', action: 'addChild', essential: true, tour: 'add-child' },
      { label: 'Sibling', glyph: ListPlus, tooltip: keyed('Add sibling', 'node.addSibling'), shortcutId: 'node.addSibling', action: 'addSibling', disabled: (s) => s.selectedIsRoot, essential: true },
      { label: 'Delete', glyph: Trash2, tooltip: keyed('Delete', 'node.delete'), shortcutId: 'node.delete', action: 'remove', disabled: (s) => s.rootAloneSelected, essential: true },
    ],
  },
  {
    caption: 'Format',
    tab: 'home',
    buttons: [
      { label: 'Checkbox', glyph: SquareCheck, tooltip: keyed('Checkbox', 'node.checkbox'), shortcutId: 'node.checkbox', action: 'checkbox' },
      { label: 'Progress', glyph: Percent, tooltip: keyed('Progress', 'node.progress'), shortcutId: 'node.progress', action: 'progress' },
      { label: 'Colour', glyph: Palette, tooltip: keyed('Color', 'node.colour'), shortcutId: 'node.colour', action: 'colourPicker', pick: (s) => (s.open.has('colour') ? 'closeColourPicker' : 'colourPicker'), toggles: 'colour', active: (s) => s.open.has('colour') },
      { label: 'Icons', glyph: Smile, tooltip: keyed('Icons', 'node.icons'), shortcutId: 'node.icons', action: 'iconPicker', pick: (s) => (s.open.has('icons') ? 'closeIconPicker' : 'iconPicker'), toggles: 'icons', active: (s) => s.open.has('icons') },
    ],
  },
  {
    caption: 'Content',
    tab: 'insert',
    buttons: [
      { label: 'Notes', glyph: StickyNote, tooltip: notesTooltip, shortcutId: 'node.notesToggle', action: 'openNotes', essential: true },
      { label: 'Dates', glyph: Calendar, tooltip: keyed('Dates', 'node.dates'), shortcutId: 'node.dates', action: 'dates' },
      { label: 'Tags', glyph: Tag, tooltip: keyed('Tags', 'node.labels'), shortcutId: 'node.labels', action: 'labels', toggles: 'labels', active: (s) => s.open.has('labels') },
    ],
  },
  {
    caption: 'Links',
    tab: 'insert',
    buttons: [
      {
        label: 'Link',
        glyph: Link,
        tooltip: (s) =>
          s.vaultLink?.linkedLabel !== null && s.vaultLink?.linkedLabel !== undefined
            ? withShortcut(`Linked to ${s.vaultLink.linkedLabel}`, 'node.linkVault', s.layout, s.onMac)
            : withShortcut('Link this node to another vault', 'node.linkVault', s.layout, s.onMac),
        shortcutId: 'node.linkVault',
        action: 'vaultLink',
        shown: (s) => s.vaultLink !== undefined,
        active: (s) => s.vaultLink?.linkedLabel !== null && s.vaultLink?.linkedLabel !== undefined,
      },
      { label: 'URL', glyph: Globe, tooltip: keyed('Add a web link to the selected node', 'node.url'), shortcutId: 'node.url', action: 'url', active: (s) => s.open.has('url') },
    ],
  },
  {
    caption: 'View',
    tab: 'view',
    buttons: [
      { label: 'Zoom in', glyph: ZoomIn, tooltip: keyed('Zoom in', 'view.zoomIn'), shortcutId: 'view.zoomIn', action: 'zoomIn' },
      { label: 'Zoom out', glyph: ZoomOut, tooltip: keyed('Zoom out', 'view.zoomOut'), shortcutId: 'view.zoomOut', action: 'zoomOut' },
      { label: 'Fit', glyph: Maximize, tooltip: () => 'Fit view', action: 'fitView' },
      {
        label: 'Align',
        glyph: AlignCenterHorizontal,
        tooltip: (s) => withShortcut(s.selectedIsRoot ? 'Auto-align all nodes' : 'Auto-align subtree', 'node.autoAlign', s.layout, s.onMac),
        shortcutId: 'node.autoAlign',
        action: 'autoAlign',
      },
      { label: 'Focus', glyph: Focus, tooltip: keyed('Focus mode', 'view.focusMode'), shortcutId: 'view.focusMode', action: 'toggleFocus', active: (s) => s.focusMode },
      { label: 'Search', glyph: Search, tooltip: keyed('Search', 'find.search'), shortcutId: 'find.search', action: 'search', essential: true },
      { label: 'Shortcuts', glyph: Keyboard, tooltip: keyed('Shortcuts', 'find.shortcuts'), shortcutId: 'find.shortcuts', action: 'shortcuts', active: (s) => s.open.has('shortcuts') },
    ],
  },
  {
    caption: 'Files',
    tab: 'insert',
    buttons: [
      {
        label: 'Image',
        glyph: Image,
        tooltip: (s) => `${withShortcut('Add a picture to the selected node', 'node.addImage', s.layout, s.onMac)}, or paste one with ${s.onMac ? '⌘V' : 'Ctrl+V'}`,
        shortcutId: 'node.addImage',
        action: 'addImage',
      },
      {
        label: 'Attach',
        glyph: Paperclip,
        tooltip: keyed('Attach encrypted files to selected node', 'node.attachFile'),
        shortcutId: 'node.attachFile',
        action: 'attachFiles',
        disabled: (s) => s.selectedIsRoot,
      },
    ],
  },
  {
    caption: 'Vault',
    tab: 'export',
    shown: (s) => s.securePanel !== undefined || s.historyOffered,
    buttons: [
      { label: 'Files', glyph: FolderLock, tooltip: keyed('Vault files', 'vault.files'), shortcutId: 'vault.files', action: 'vaultFiles', shown: (s) => s.securePanel !== undefined },
      { label: 'Share', glyph: Share2, tooltip: keyed('Share exports', 'vault.shares'), shortcutId: 'vault.shares', action: 'sharesTab', shown: (s) => s.securePanel !== undefined },
      {
        label: 'Publish',
        glyph: Send,
        tooltip: publishTooltip,
        shortcutId: 'vault.publish',
        action: 'publishTab',
        pick: (s) => (s.securePanel?.published ? 'republish' : 'publishTab'),
        shown: (s) => s.securePanel !== undefined,
        disabled: (s) => s.securePanel?.busy === true,
        active: (s) => s.securePanel?.published === true,
      },
      { label: 'History', glyph: History, tooltip: () => 'Version history', action: 'showHistory', shown: (s) => s.historyOffered, active: (s) => s.open.has('history') },
    ],
  },
  {
    caption: 'Export',
    tab: 'export',
    shown: (s) => s.exportOffered,
    buttons: [{ label: 'Export', glyph: Download, tooltip: () => 'Export', action: 'exportMenu', toggles: 'export', active: (s) => s.open.has('export') }],
  },
];

/** The "Settings" group ends the right part except in density "large", where its buttons sit in the navigation row. */
export const SETTINGS_GROUP_CAPTION = 'Settings';

export function isShown<T extends { shown?: (s: ToolbarState) => boolean }>(spec: T, s: ToolbarState): boolean {
  return spec.shown ? spec.shown(s) : true;
}
