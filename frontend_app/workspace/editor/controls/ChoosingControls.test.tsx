// @vitest-environment jsdom
import { cleanup, fireEvent, screen } from '@testing-library/react';
import { afterEach, describe, expect, it } from 'vitest';
import { normalizeNode, ROOT_ID, type MapDocument } from '../../document';
import { n } from '../core/operations/testTrees';
import { renderMindMapEditor } from '../testing/renderEditor';

afterEach(cleanup);

const red: MapDocument = {
  version: 'tree',
  root: normalizeNode(n(ROOT_ID, [n('a', { text: 'A', color: '#ef4444' })])),
  view_state: { selected_node_id: 'a' } as never,
};

describe('the pickers under the toolbar', () => {
  const colourButton = () => screen.getByRole('button', { name: 'Colour' });

  it('shows the node’s colour on the Colour button; a chosen colour closes the picker', () => {
    const { node } = renderMindMapEditor(red);
    expect(colourButton().style.background).not.toBe('');
    fireEvent.click(colourButton());
    fireEvent.click(screen.getByRole('button', { name: 'Blue #3b82f6' }));
    expect(node('a').color).toBe('#3b82f6');
    expect(screen.queryByRole('dialog', { name: 'Color picker' })).toBeNull();
  });

  it('a chosen icon leaves the picker open; a press outside closes it, a press on its button toggles it', () => {
    const { node } = renderMindMapEditor(red);
    fireEvent.click(screen.getByRole('button', { name: 'Icons' }));
    fireEvent.click(screen.getByRole('gridcell', { name: 'Rocket' }));
    expect(node('a').icons).toEqual(['Rocket']);
    expect(screen.getByRole('dialog', { name: 'Icon picker' })).toBeTruthy();
    fireEvent.mouseDown(screen.getByRole('button', { name: 'Undo' }));
    expect(screen.queryByRole('dialog', { name: 'Icon picker' })).toBeNull();

    fireEvent.mouseDown(colourButton());
    fireEvent.click(colourButton());
    expect(screen.getByRole('dialog', { name: 'Color picker' })).toBeTruthy();
    fireEvent.mouseDown(colourButton());
    fireEvent.click(colourButton());
    expect(screen.queryByRole('dialog', { name: 'Color picker' })).toBeNull();
  });

  it('offers no Link button when the page offers no vault links; Dates opens its dialog', () => {
    renderMindMapEditor(red);
    expect(screen.queryByRole('button', { name: 'Link' })).toBeNull();
    fireEvent.click(screen.getByRole('button', { name: 'Dates' }));
    expect(screen.getByRole('dialog', { name: 'Date Planning' })).toBeTruthy();
  });
});
