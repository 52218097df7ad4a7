// @vitest-environment jsdom
import { cleanup, render, screen } from '@testing-library/react';
import { afterEach, describe, expect, it } from 'vitest';
import { MOBILE_SAVE_TOOLTIPS, SaveButton, type SaveButtonProps } from './SaveButton';

const base: SaveButtonProps = {
  onSave: () => undefined,
  saving: false,
  unsaved: false,
  saveSucceeded: false,
  error: '',
};

afterEach(cleanup);

describe('save button', () => {
  it.each([
    { name: 'nothing to save (a changed title alone counts as nothing)', props: {}, disabled: true, title: 'All changes saved', phone: 'All saved', classes: [] },
    { name: 'unsaved map changes', props: { unsaved: true }, disabled: false, title: 'Unsaved changes — click to save (Ctrl+S)', phone: 'Unsaved changes', classes: ['mm-save-btn--dirty'] },
    { name: 'saving', props: { unsaved: true, saving: true }, disabled: true, title: 'Saving…', phone: 'Saving…', classes: ['mm-save-btn--dirty', 'mm-save-btn--saving'] },
    { name: 'a failed save without changes', props: { error: 'storage error' }, disabled: false, title: 'storage error', phone: 'storage error', classes: ['mm-save-btn--err'] },
    { name: 'just saved', props: { saveSucceeded: true }, disabled: true, title: 'All changes saved', phone: 'All saved', classes: ['mm-save-btn--ok'] },
  ])('$name', ({ props, disabled, title, phone, classes }) => {
    render(<SaveButton {...base} {...props} />);
    const button = screen.getByRole('button', { name: /Sav/ });
    expect(button.hasAttribute('disabled')).toBe(disabled);
    expect(button.getAttribute('title')).toBe(title);
    expect(button.getAttribute('data-tour')).toBe('save');
    const shown = [...button.classList].filter((name) => name.startsWith('mm-save-btn--'));
    expect(shown).toEqual(classes);
    cleanup();
    render(<SaveButton {...base} {...props} tooltips={MOBILE_SAVE_TOOLTIPS} />);
    expect(screen.getByRole('button', { name: /Sav/ }).getAttribute('title')).toBe(phone);
  });
});
