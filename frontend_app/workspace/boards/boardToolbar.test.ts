import { describe, expect, it } from 'vitest';
import { backgroundLabel } from './BoardBackgroundPicker';
import { saveControl } from './BoardToolbar';
import { pageCountText } from './BoardItemDialog';
import { pdfBadgeText } from './boardItemDrawing';

describe('the save control', () => {
  it.each([
    [{ isDirty: false, saving: false, saveMsg: '', error: '' }, { disabled: true, label: 'Saved', tooltip: 'All saved' }],
    [{ isDirty: true, saving: false, saveMsg: '', error: '' }, { disabled: false, label: 'Save', tooltip: 'Unsaved changes (Ctrl+S)' }],
    [{ isDirty: true, saving: true, saveMsg: '', error: '' }, { disabled: true, label: 'Saving…', tooltip: 'Saving…' }],
    [{ isDirty: true, saving: false, saveMsg: '', error: 'Service unavailable' }, { disabled: false, label: 'Save', tooltip: 'Service unavailable' }],
    [{ isDirty: false, saving: false, saveMsg: 'Saved', error: '' }, { disabled: true, label: 'Saved', tooltip: 'All saved' }],
    [
      { isDirty: false, saving: false, saveMsg: 'Board content not found in storage — starting with empty board.', error: '' },
      { disabled: true, label: 'Board content not found in storage — starting with empty board.', tooltip: 'All saved' },
    ],
  ])('%j shows %j', (state, expected) => {
    expect(saveControl(state)).toMatchObject(expected);
  });

  it('stays pressable after a failed save even when nothing is pending', () => {
    expect(saveControl({ isDirty: false, saving: false, saveMsg: '', error: 'Save failed' }).disabled).toBe(false);
  });
});

describe('labels', () => {
  it.each([
    [null, 'Grid (default)'],
    [{ type: 'color', color: '#000' }, 'Custom colour'],
    [{ type: 'texture', id: 'blueprint' }, 'Blueprint'],
    [{ type: 'texture', id: 'marble' }, 'Texture'],
  ] as const)('background %j reads %j', (background, label) => {
    expect(backgroundLabel(background)).toBe(label);
  });

  it.each([
    [0, 'PDF', 'PDF — 0 pages'],
    [1, 'PDF 1p', 'PDF — 1 page'],
    [12, 'PDF 12p', 'PDF — 12 pages'],
  ])('a PDF of %d pages has the badge %j and the placeholder %j', (count, badge, placeholder) => {
    expect(pdfBadgeText(count)).toBe(badge);
    expect(pageCountText(count)).toBe(placeholder);
  });
});
