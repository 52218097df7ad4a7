// @vitest-environment jsdom
import { cleanup, render, screen } from '@testing-library/react';
import { afterEach, describe, expect, it } from 'vitest';
import { EditorToolbar, type EditorToolbarProps } from './EditorToolbar';

const base: EditorToolbarProps = {
  title: 'Plans',
  onTitleChange: () => undefined,
  titleChanged: false,
  onRenameTitle: () => undefined,
  renamingTitle: false,
  versionLabel: '',
  versionTooltip: '',
  onBack: () => undefined,
  onSave: () => undefined,
  saving: false,
  unsaved: false,
  saveSucceeded: false,
  error: '',
  canUndo: false,
  canRedo: false,
  onUndo: () => undefined,
  onRedo: () => undefined,
  onFit: () => undefined,
  focusMode: false,
  onToggleFocus: () => undefined,
};

afterEach(cleanup);

describe('save button', () => {
  it.each([
    { name: 'nothing to save', props: {}, disabled: true, title: 'All changes saved', classes: [] },
    { name: 'a changed title alone', props: { titleChanged: true }, disabled: true, title: 'All changes saved', classes: [] },
    { name: 'unsaved map changes', props: { unsaved: true }, disabled: false, title: 'Unsaved changes — click to save (Ctrl+S)', classes: ['mm-save-btn--dirty'] },
    { name: 'saving', props: { unsaved: true, saving: true }, disabled: true, title: 'Saving…', classes: ['mm-save-btn--dirty', 'mm-save-btn--saving'] },
    { name: 'a failed save without changes', props: { error: 'storage error' }, disabled: false, title: 'storage error', classes: ['mm-save-btn--err'] },
    { name: 'just saved', props: { saveSucceeded: true }, disabled: true, title: 'All changes saved', classes: ['mm-save-btn--ok'] },
  ])('$name', ({ props, disabled, title, classes }) => {
    render(<EditorToolbar {...base} {...props} />);
    const button = screen.getByRole('button', { name: /Sav/ });
    expect(button.hasAttribute('disabled')).toBe(disabled);
    expect(button.getAttribute('title')).toBe(title);
    const shown = [...button.classList].filter((name) => name.startsWith('mm-save-btn--'));
    expect(shown).toEqual(classes);
  });
});
