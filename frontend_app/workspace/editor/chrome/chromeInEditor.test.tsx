// @vitest-environment jsdom
import { act, cleanup, fireEvent, screen } from '@testing-library/react';
import { afterEach, beforeEach, describe, expect, it } from 'vitest';
import { useUiPrefsStore } from '../../../app/stores/uiPrefsStore';
import { normalizeNode, ROOT_ID, type MapDocument, type MapNode } from '../../document';
import { n } from '../core/operations/testTrees';
import { canvasSizedForEachTest } from '../render/testing/canvasTesting';
import { renderMindMapEditor } from '../testing/renderEditor';

canvasSizedForEachTest(1200, 800);
beforeEach(() => useUiPrefsStore.setState({ densityPreset: 'standard', statusBarOverride: null, toolbarLabelsOverride: null, buttonShortcutsOverride: null }));
afterEach(cleanup);

const map: MapDocument = {
  version: 'tree',
  root: normalizeNode(n(ROOT_ID, { text: 'Trip' }, [n('a', { text: 'Alpha' }, [n('g', { text: 'Gamma' })]), n('b', { text: 'Beta' })])),
  view_state: { selected_node_id: 'b' } as never,
};

const press = (key: string, init: KeyboardEventInit = {}) => act(() => void window.dispatchEvent(new KeyboardEvent('keydown', { key, ...init })));
const editorRoot = () => document.querySelector('.mm-root') as HTMLElement;
const nodeGroup = (id: string) => document.querySelector(`[data-node="${id}"]`) as Element;

describe('the density followed live', () => {
  it('switches the root’s flags, the "More" button, the tabs and the status bar as the preset changes', () => {
    renderMindMapEditor(map);
    const looks = () => ({
      density: editorRoot().dataset.density,
      labels: editorRoot().dataset.toolbarLabels,
      shortcuts: editorRoot().dataset.shortcuts,
      more: screen.queryByRole('button', { name: 'More' }) !== null,
      tabs: screen.queryAllByRole('tab').length,
      statusBar: document.querySelector('.mm-statusbar') !== null,
    });
    expect(looks()).toEqual({ density: 'standard', labels: 'false', shortcuts: 'false', more: false, tabs: 0, statusBar: true });
    // The preset alone: choosing "large" in the settings also docks both trays, which this test leaves out.
    act(() => useUiPrefsStore.setState({ densityPreset: 'lean' }));
    expect(looks()).toEqual({ density: 'lean', labels: 'false', shortcuts: 'false', more: true, tabs: 0, statusBar: false });
    act(() => useUiPrefsStore.setState({ densityPreset: 'large' }));
    expect(looks()).toEqual({ density: 'large', labels: 'true', shortcuts: 'true', more: false, tabs: 4, statusBar: true });
    act(() => useUiPrefsStore.getState().setStatusBarOverride(false));
    expect(looks().statusBar).toBe(false);
  });
});

describe('status bar', () => {
  it('counts the shown nodes and the multi-selection, and names the selected node', () => {
    renderMindMapEditor(map);
    const bar = () => document.querySelector('.mm-statusbar')!.textContent;
    expect(bar()).toContain('4 nodes');
    expect(bar()).toContain('Selected: Beta');
    press('ArrowUp', { shiftKey: true });
    expect(bar()).toContain('4 nodes · 2 selected');
    press('Escape');
    press(' ');
    expect(bar()).toContain('3 nodes');
    expect(bar()).toContain('Selected: Alpha');
  });
});

describe('the context menu', () => {
  it('opens on a right click with the node’s entries, keeps keys from the map, and closes on Escape', () => {
    const { node } = renderMindMapEditor(map);
    fireEvent.contextMenu(nodeGroup('a').querySelector('.mm-node-box')!, { clientX: 300, clientY: 200 });
    const menu = screen.getByRole('menu', { name: 'Node menu' });
    expect(menu.textContent).toContain('Alpha');
    expect(screen.getByRole('menuitem', { name: /Collapse/ })).toBeTruthy();
    for (const key of ['c', 'Delete', 'Tab', 'p']) press(key);
    expect(node('a').checked ?? null).toBeNull();
    expect(node('a').children).toHaveLength(1);
    expect(screen.getByRole('menu', { name: 'Node menu' })).toBeTruthy();
    press('Escape');
    expect(screen.queryByRole('menu', { name: 'Node menu' })).toBeNull();
  });

  it.each([
    { entry: /^Add CheckboxC$/, check: (root: MapNode) => root.children[0].checked === false },
    { entry: /^Collapse/, check: (root: MapNode) => root.children[0].collapsed === true },
    { entry: /^Move Down$/, check: (root: MapNode) => root.children.map((child) => child.id).join() === 'b,a' },
    { entry: /^Delete/, check: (root: MapNode) => root.children.map((child) => child.id).join() === 'b' },
  ])('$entry acts on the node it was opened on and closes', ({ entry, check }) => {
    const { tree } = renderMindMapEditor(map);
    fireEvent.contextMenu(nodeGroup('a').querySelector('.mm-node-box')!, { clientX: 300, clientY: 200 });
    fireEvent.click(screen.getByRole('menuitem', { name: entry }));
    expect(screen.queryByRole('menu')).toBeNull();
    expect(check(tree())).toBe(true);
  });

  it('sets the progress value chosen in its row', () => {
    const { node } = renderMindMapEditor(map);
    fireEvent.contextMenu(nodeGroup('b').querySelector('.mm-node-box')!, { clientX: 300, clientY: 200 });
    fireEvent.click(screen.getByRole('menuitemradio', { name: 'Progress 75 %' }));
    expect(node('b').progress).toBe(75);
  });
});
