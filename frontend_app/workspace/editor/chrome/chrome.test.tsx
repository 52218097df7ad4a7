// @vitest-environment jsdom
import { cleanup, fireEvent, render, screen, within } from '@testing-library/react';
import { afterEach, describe, expect, it, vi } from 'vitest';
import type { DensityPreset } from '../../../app/stores/uiPrefsStore';
import { ROOT_ID } from '../../document';
import { n } from '../core/operations/testTrees';
import { contextMenuEntries, contextMenuHeader, type ContextMenuFacts } from './contextMenuEntries';
import { EditorToolbar, type EditorToolbarProps } from './EditorToolbar';
import { OverflowMenu } from './OverflowMenu';
import { dialogTitle } from '../panels/LabelsDialog';
import { firstShownLine } from '../core/layout';
import { statusCounts } from './StatusBar';
import { notesFileSummary, type ToolbarState } from './toolbarButtons';
import { toolbarShortcut } from './toolbarShortcut';

afterEach(cleanup);

const state = (extra: Partial<ToolbarState> = {}): ToolbarState => ({
  layout: 'freemind',
  onMac: false,
  canUndo: true,
  canRedo: true,
  selectedIsRoot: false,
  rootAloneSelected: false,
  focusMode: false,
  open: new Set(),
  historyOffered: true,
  exportOffered: true,
  theme: 'dark',
  large: false,
  ...extra,
});

function renderToolbar(extra: Partial<EditorToolbarProps> = {}) {
  const run = vi.fn();
  const props: EditorToolbarProps = {
    title: 'Plans',
    onTitleChange: vi.fn(),
    titleChanged: false,
    onRenameTitle: vi.fn(),
    renamingTitle: false,
    versionLabel: 'v3',
    versionTooltip: '',
    onBack: vi.fn(),
    save: { onSave: vi.fn(), saving: false, unsaved: false, saveSucceeded: false, error: '' },
    state: state(),
    run,
    density: 'standard',
    ribbonTab: 'home',
    onRibbonTab: vi.fn(),
    nodeColour: null,
    ...extra,
  };
  render(<EditorToolbar {...props} />);
  return { run, props };
}

const titleOf = (label: string) => screen.getByRole('button', { name: label }).getAttribute('title');

describe('toolbar tooltips carry the key in the user’s layout', () => {
  it.each([
    ['Undo', 'Undo (F9)'],
    ['Redo', 'Redo (F10)'],
    ['Child', 'Add child (Tab)'],
    ['Sibling', 'Add sibling (Enter)'],
    ['Delete', 'Delete (Del)'],
    ['Checkbox', 'Checkbox (C)'],
    ['Progress', 'Progress (P)'],
    ['Colour', 'Color (F4)'],
    ['Icons', 'Icons (I)'],
    ['Notes', 'Notes (F3)'],
    ['Dates', 'Dates (D)'],
    ['Tags', 'Tags (T)'],
    ['URL', 'Add a web link to the selected node (U)'],
    ['Zoom in', 'Zoom in (+)'],
    ['Zoom out', 'Zoom out (-)'],
    ['Fit', 'Fit view'],
    ['Align', 'Auto-align subtree (A)'],
    ['Focus', 'Focus mode (F5)'],
    ['Search', 'Search (Ctrl+F)'],
    ['Shortcuts', 'Shortcuts (F1)'],
    ['Image', 'Add a picture to the selected node (Alt+K), or paste one with Ctrl+V'],
    ['Attach', 'Attach encrypted files to selected node (F6)'],
    ['History', 'Version history'],
    ['Export', 'Export'],
    ['Theme', 'Switch to light mode'],
    ['Settings', 'Settings'],
  ])('%s: "%s" with the FreeMind keys outside a Mac', (label, title) => {
    renderToolbar();
    expect(titleOf(label)).toBe(title);
  });

  it.each([
    { name: 'Link without a link', extra: { vaultLink: { linkedLabel: null } }, label: 'Link', title: 'Link this node to another vault (Ctrl+K)' },
    { name: 'Link with a link', extra: { vaultLink: { linkedLabel: 'Garden' } }, label: 'Link', title: 'Linked to Garden (Ctrl+K)' },
    { name: 'Align on the root', extra: { selectedIsRoot: true }, label: 'Align', title: 'Auto-align all nodes (A)' },
    { name: 'Publish', extra: { securePanel: { published: false, busy: false } }, label: 'Publish', title: 'Publish this map publicly (⇧F8)' },
    { name: 'Republish', extra: { securePanel: { published: true, busy: false } }, label: 'Publish', title: 'Republish — update the public copy (⇧F8)' },
    { name: 'Publishing', extra: { securePanel: { published: true, busy: true } }, label: 'Publish', title: 'Publishing…' },
    { name: 'Files', extra: { securePanel: { published: false, busy: false } }, label: 'Files', title: 'Vault files (F7)' },
    { name: 'Share', extra: { securePanel: { published: false, busy: false } }, label: 'Share', title: 'Share exports (F8)' },
    { name: 'Theme in the light theme', extra: { theme: 'light' as const }, label: 'Theme', title: 'Switch to dark mode' },
    { name: 'Undo with the Mac keys on a Mac', extra: { layout: 'mac' as const, onMac: true }, label: 'Undo', title: 'Undo (⌘Z)' },
    { name: 'Colour with the Mac keys', extra: { layout: 'mac' as const, onMac: true }, label: 'Colour', title: 'Color (B)' },
    { name: 'Image on a Mac', extra: { layout: 'mac' as const, onMac: true }, label: 'Image', title: 'Add a picture to the selected node (⌥K), or paste one with ⌘V' },
    {
      name: 'Notes with files',
      extra: { notesFiles: { countText: '4 files', names: ['a.pdf', 'b.png', 'c.txt', 'd.doc'] } },
      label: 'Notes',
      title: 'Notes (F3) · 4 files: a.pdf, b.png, c.txt',
    },
    { name: 'Notes with one file', extra: { notesFiles: notesFileSummary([{ name: 'plan.pdf' }]) }, label: 'Notes', title: 'Notes (F3) · 1 file: plan.pdf' },
    { name: 'Notes without files', extra: { notesFiles: notesFileSummary([]) }, label: 'Notes', title: 'Notes (F3)' },
  ])('$name', ({ extra, label, title }) => {
    renderToolbar({ state: state(extra) });
    expect(titleOf(label)).toBe(title);
  });

  it.each([
    { id: 'node.delete', layout: 'freemind' as const, mac: false, shown: 'Del' },
    { id: 'view.zoomFit', layout: 'freemind' as const, mac: false, shown: 'Ctrl+0' },
    { id: 'view.zoomFit', layout: 'mac' as const, mac: true, shown: '⌘⇧*' },
    { id: 'node.notesToggle', layout: 'mac' as const, mac: false, shown: 'Ctrl+Shift+K' },
    { id: 'no.such.row', layout: 'freemind' as const, mac: false, shown: '' },
  ])('the key of $id in the $layout layout (Mac: $mac) shows as "$shown"', ({ id, layout, mac, shown }) => {
    expect(toolbarShortcut(id, layout, mac)).toBe(shown);
  });
});

describe('toolbar buttons', () => {
  it.each([
    { name: 'nothing to undo or redo', extra: { canUndo: false, canRedo: false }, disabled: ['Undo', 'Redo'] },
    { name: 'the root selected', extra: { selectedIsRoot: true, rootAloneSelected: true }, disabled: ['Sibling', 'Delete', 'Attach'] },
    { name: 'the root among several selected', extra: { selectedIsRoot: true, rootAloneSelected: false }, disabled: ['Sibling', 'Attach'] },
    { name: 'publishing', extra: { securePanel: { published: true, busy: true } }, disabled: ['Publish'] },
  ])('disabled with $name: $disabled', ({ extra, disabled }) => {
    renderToolbar({ state: state(extra) });
    const off = screen
      .getAllByRole('button')
      .filter((button) => button.hasAttribute('disabled') && button.getAttribute('data-label'))
      .map((button) => button.getAttribute('data-label'));
    expect(off).toEqual(disabled);
  });

  it('each button runs the action of its key; Colour and Icons close their open picker', () => {
    const { run } = renderToolbar({ state: state({ open: new Set(['icons']) }) });
    const pressed = (label: string) => {
      fireEvent.click(screen.getByRole('button', { name: label }));
      return run.mock.calls.at(-1)?.[0];
    };
    expect(
      ['Undo', 'Redo', 'Child', 'Sibling', 'Delete', 'Checkbox', 'Progress', 'Colour', 'Icons', 'Notes', 'Dates', 'Tags', 'URL'].map(pressed),
    ).toEqual(['undo', 'redo', 'addChild', 'addSibling', 'remove', 'checkbox', 'progress', 'colourPicker', 'closeIconPicker', 'openNotes', 'dates', 'labels', 'url']);
    expect(['Zoom in', 'Zoom out', 'Fit', 'Align', 'Focus', 'Search', 'Shortcuts', 'Image', 'Attach', 'History', 'Export', 'Theme'].map(pressed)).toEqual([
      'zoomIn',
      'zoomOut',
      'fitView',
      'autoAlign',
      'toggleFocus',
      'search',
      'shortcuts',
      'addImage',
      'attachFiles',
      'showHistory',
      'exportMenu',
      'toggleTheme',
    ]);
  });

  it('carries the add-child and save tour anchors, and the title field keeps "Untitled" as its placeholder', () => {
    renderToolbar({ title: '' });
    expect(screen.getByRole('button', { name: 'Child' }).getAttribute('data-tour')).toBe('add-child');
    expect(screen.getByRole('button', { name: 'Save' }).getAttribute('data-tour')).toBe('save');
    expect(screen.getByLabelText('Vault title').getAttribute('placeholder')).toBe('Untitled');
  });

  it('shows "Rename" only for a changed title, and "…" while renaming', () => {
    renderToolbar({ titleChanged: true });
    expect(screen.getByRole('button', { name: 'Rename' }).getAttribute('title')).toBe('Rename vault (title only)');
    cleanup();
    renderToolbar({ titleChanged: true, renamingTitle: true });
    expect(screen.getByTitle('Rename vault (title only)').textContent).toBe('…');
  });
});

describe('densities', () => {
  const groups = () => screen.getAllByRole('group').map((group) => group.getAttribute('aria-label'));
  const essentials = () => [...document.querySelectorAll('.mm-toolbar-right .mm-essential')].map((button) => button.getAttribute('data-label'));

  it.each<{ density: DensityPreset; tabs: string[]; groups: string[] }>([
    { density: 'standard', tabs: [], groups: ['Edit', 'Node', 'Format', 'Content', 'Links', 'View', 'Files', 'Vault', 'Export', 'Settings'] },
    { density: 'lean', tabs: [], groups: ['Edit', 'Node', 'Format', 'Content', 'Links', 'View', 'Files', 'Vault', 'Export', 'Settings'] },
    { density: 'large', tabs: ['Home', 'Insert', 'View', 'Export'], groups: ['Edit', 'Node', 'Format'] },
  ])('$density: tabs $tabs', ({ density, tabs, groups: shown }) => {
    renderToolbar({ density, state: state({ large: density === 'large' }) });
    expect(screen.queryAllByRole('tab').map((tab) => tab.textContent)).toEqual(tabs);
    expect(groups()).toEqual(shown);
    expect(screen.queryByRole('button', { name: 'More' }) !== null).toBe(density === 'lean');
  });

  it('lean keeps the essentials, "More" and the settings button; the rest waits in the overflow menu', () => {
    renderToolbar({ density: 'lean' });
    expect(essentials()).toEqual(['Undo', 'Redo', 'Child', 'Sibling', 'Delete', 'Notes', 'Search', 'More', 'Settings']);
    expect(titleOf('More')).toBe('More actions');
  });

  it('large shows the chosen tab’s groups, and the theme and settings buttons in the navigation row', () => {
    const onRibbonTab = vi.fn();
    renderToolbar({ density: 'large', ribbonTab: 'insert', onRibbonTab, state: state({ large: true, vaultLink: { linkedLabel: null } }) });
    expect(groups()).toEqual(['Content', 'Links', 'Files']);
    expect(screen.getByRole('tab', { name: 'Insert' }).getAttribute('aria-selected')).toBe('true');
    fireEvent.click(screen.getByRole('tab', { name: 'Export' }));
    expect(onRibbonTab).toHaveBeenCalledWith('export');
    const nav = document.querySelector('.mm-toolbar-nav') as HTMLElement;
    expect(within(nav).getByRole('button', { name: 'Theme' })).toBeTruthy();
    expect(within(nav).getByRole('button', { name: 'Settings' })).toBeTruthy();
  });
});

describe('overflow menu', () => {
  it('lists its rows with their keys, runs the matching button’s action and closes', () => {
    const run = vi.fn();
    const onClose = vi.fn();
    render(<OverflowMenu state={state({ vaultLink: { linkedLabel: null } })} run={run} onClose={onClose} />);
    const rows = screen.getAllByRole('menuitem').map((row) => row.textContent);
    expect(rows).toEqual([
      'CheckboxC',
      'ProgressP',
      'ColourF4',
      'IconsI',
      'DatesD',
      'TagsT',
      'Zoom in+ / Alt+↓',
      'Zoom out- / Alt+↑',
      'Fit viewCtrl+0',
      'Auto-alignA',
      'Focus modeF5 / F',
      'ShortcutsF1',
      'URLU',
      'ImageAlt+K',
      'Attach fileF6',
      'Link to vaultCtrl+K',
    ]);
    fireEvent.click(screen.getByRole('menuitem', { name: /Fit view/ }));
    expect(run).toHaveBeenCalledWith('fitView');
    expect(onClose).toHaveBeenCalled();
  });

  it('shows the Mac keys, leaves out Link without vault links, and disables Attach on the root', () => {
    render(<OverflowMenu state={state({ layout: 'mac', onMac: true, selectedIsRoot: true })} run={vi.fn()} onClose={vi.fn()} />);
    expect(screen.getByRole('menuitem', { name: /Colour/ }).textContent).toBe('ColourB');
    expect(screen.getByRole('menuitem', { name: /Focus mode/ }).textContent).toBe('Focus mode⌘⇧F');
    expect(screen.queryByRole('menuitem', { name: /Link to vault/ })).toBeNull();
    expect(screen.getByRole('menuitem', { name: /Attach file/ }).hasAttribute('disabled')).toBe(true);
  });
});

describe('context menu entries', () => {
  const captions = (facts: Partial<ContextMenuFacts> & { node: ContextMenuFacts['node'] }) =>
    contextMenuEntries({ hasPreviousSibling: false, hasNextSibling: false, vaultLinksOffered: false, ...facts }).map((entry) =>
      entry.kind === 'divider' ? '—' : entry.kind === 'choices' ? `${entry.caption}[${entry.choices.map((c) => `${c.caption}${c.active ? '*' : ''}`).join(',')}]` : entry.caption,
    );

  it.each([
    {
      name: 'the root with children',
      facts: { node: n(ROOT_ID, [n('a')]), vaultLinksOffered: true },
      shown: 'Rename,Add Child,Add Left Child,—,Collapse,Note,Link to Vault…,Add URL…,Add Image…,—,Icon,Add Checkbox,Progress[✕*,0,25,50,75,100],Date Planning,Labels,—,Reset Position,Auto-align subtree',
    },
    {
      name: 'a folded, checked, linked middle child with a picture',
      facts: {
        node: n('b', { collapsed: true, checked: true, progress: 50, link: { type: 'vault', id: 'v2', label: 'G' }, image: { id: 'p' } as never }, [n('c')]),
        hasPreviousSibling: true,
        hasNextSibling: true,
        vaultLinksOffered: true,
      },
      shown:
        'Rename,Add Child,Add Sibling,—,Expand,Note,Change Vault Link…,Remove Vault Link,Add URL…,Replace Image…,—,Icon,Uncheck,Remove Checkbox,Progress[✕,0,25,50*,75,100],Date Planning,Labels,—,Move Up,Move Down,Duplicate,Reset Position,Auto-align subtree,—,Delete',
    },
    {
      name: 'a last leaf with an unticked box and no vault links offered',
      facts: { node: n('d', { checked: false }), hasPreviousSibling: true },
      shown:
        'Rename,Add Child,Add Sibling,—,Note,Add URL…,Add Image…,—,Icon,Check,Remove Checkbox,Progress[✕*,0,25,50,75,100],Date Planning,Labels,—,Move Up,Duplicate,Reset Position,Auto-align subtree,—,Delete',
    },
    {
      name: 'a medium picture where the editor has picture actions',
      facts: { node: n('p', { image: { w: 10, h: 10, size: 'M' } }), pictureSizes: { S: 64, M: 300, L: 512 } },
      shown:
        'Rename,Add Child,Add Sibling,—,Note,Add URL…,Replace Image…,Picture size[S,M*,L,…],Remove Image,—,Icon,Add Checkbox,Progress[✕*,0,25,50,75,100],Date Planning,Labels,—,Duplicate,Reset Position,Auto-align subtree,—,Delete',
    },
  ])('$name', ({ facts, shown }) => {
    expect(captions(facts).join(',')).toBe(shown);
  });

  it.each([
    ['', 'Node'],
    ['  Garden  ', 'Garden'],
    ['A very long node text that goes on and on', 'A very long node text that goe…'],
    // The lines that record attached files are hidden on the map, so here too.
    ['Dock\n[Attachment: a.txt](attachment://f1)', 'Dock'],
    ['[Attachment: a.txt](attachment://f1)', 'Node'],
  ])('header of %j is %j', (text, header) => {
    expect(contextMenuHeader(text)).toBe(header);
  });
});

describe('status bar counts', () => {
  it.each([
    [1, 0, '1 node'],
    [0, 0, '0 nodes'],
    [12, 0, '12 nodes'],
    [12, 3, '12 nodes · 3 selected'],
  ])('%i shown, %i selected: %s', (shown, selected, text) => {
    expect(statusCounts(shown, selected)).toBe(text);
  });
});

describe('a node named in the chrome', () => {
  it.each([
    { text: 'Dock\nnorth side', selected: 'Dock', labels: 'Labels — Dock' },
    { text: 'Dock\n[Attachment: a.txt](attachment://f1)', selected: 'Dock', labels: 'Labels — Dock' },
    { text: '[Attachment: a.txt](attachment://f1)\nDock', selected: 'Dock', labels: 'Labels — Dock' },
    { text: '[Attachment: a.txt](attachment://f1)', selected: '', labels: 'Labels — Node' },
  ])('by its first shown line: $text', ({ text, selected, labels }) => {
    expect(firstShownLine(text)).toBe(selected);
    expect(dialogTitle(text)).toBe(labels);
  });
});
