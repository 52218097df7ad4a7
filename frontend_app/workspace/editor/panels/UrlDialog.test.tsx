// @vitest-environment jsdom
import { cleanup, fireEvent, render, screen } from '@testing-library/react';
import { afterEach, describe, expect, it, vi } from 'vitest';
import type { NodeUrl } from '../../document';
import { UrlDialog } from './UrlDialog';

afterEach(cleanup);

describe('UrlDialog', () => {
  const setup = (urls: NodeUrl[] = []) => {
    const onAdd = vi.fn();
    const onRemove = vi.fn();
    const onClose = vi.fn();
    const view = render(<UrlDialog open urls={urls} onAdd={onAdd} onRemove={onRemove} onClose={onClose} />);
    const urlField = screen.getByPlaceholderText('https://…') as HTMLInputElement;
    const labelField = screen.getByPlaceholderText('Display text') as HTMLInputElement;
    const fill = (url: string, label: string) => {
      fireEvent.change(urlField, { target: { value: url } });
      fireEvent.change(labelField, { target: { value: label } });
    };
    const addButton = () => screen.getByRole('button', { name: 'Add URL' }) as HTMLButtonElement;
    return { onAdd, onRemove, onClose, urlField, labelField, fill, addButton, view };
  };

  it.each([
    { name: 'the button', url: '  example.org/a ', label: ' Docs ', add: 'button', added: { url: 'example.org/a', label: 'Docs' } },
    { name: 'Enter in the label field', url: 'https://x.test', label: '', add: 'label', added: { url: 'https://x.test', label: '' } },
    { name: 'Enter in the URL field', url: 'https://x.test', label: '', add: 'url', added: null },
    { name: 'Enter in the label field with a blank URL', url: '   ', label: 'Docs', add: 'label', added: null },
  ])('adding by $name', ({ url, label, add, added }) => {
    const { onAdd, onClose, urlField, labelField, fill, addButton } = setup();
    fill(url, label);
    if (add === 'button') fireEvent.click(addButton());
    else fireEvent.keyDown(add === 'label' ? labelField : urlField, { key: 'Enter' });
    expect(onAdd.mock.calls).toEqual(added ? [[added]] : []);
    expect(onClose).toHaveBeenCalledTimes(added ? 1 : 0);
  });

  it('takes the focus in the URL field when it opens', () => {
    const { urlField } = setup();
    expect(document.activeElement).toBe(urlField);
  });

  it('disables Add URL while the URL is blank', () => {
    const { fill, addButton } = setup();
    expect(addButton().disabled).toBe(true);
    fill('  ', 'label only');
    expect(addButton().disabled).toBe(true);
    fill('a.test', '');
    expect(addButton().disabled).toBe(false);
  });

  it('keeps the typed text across a close until a link is added', () => {
    const { fill, view, onAdd, onRemove, onClose, addButton } = setup();
    fill('a.test', 'A');
    view.rerender(<UrlDialog open={false} urls={[]} onAdd={onAdd} onRemove={onRemove} onClose={onClose} />);
    view.rerender(<UrlDialog open urls={[]} onAdd={onAdd} onRemove={onRemove} onClose={onClose} />);
    expect((screen.getByPlaceholderText('https://…') as HTMLInputElement).value).toBe('a.test');
    fireEvent.click(addButton());
    expect((screen.getByPlaceholderText('https://…') as HTMLInputElement).value).toBe('');
    expect((screen.getByPlaceholderText('Display text') as HTMLInputElement).value).toBe('');
  });

  it('lists the current links by label, else URL, and removes the chosen one', () => {
    const { onRemove } = setup([
      { url: 'https://a.test', label: 'First' },
      { url: 'https://b.test', label: '' },
    ]);
    const items = [...document.querySelectorAll('.mm-url-item')].map((item) => item.textContent);
    expect(items).toEqual(['First✕', 'https://b.test✕']);
    fireEvent.click(screen.getByRole('button', { name: 'Remove https://b.test' }));
    expect(onRemove.mock.calls).toEqual([[1]]);
  });

  it('shows no list for a node without links', () => {
    setup();
    expect(screen.queryByText('Current URLs')).toBeNull();
  });

  it.each([
    { name: 'Escape in the URL field', close: () => fireEvent.keyDown(screen.getByPlaceholderText('https://…'), { key: 'Escape' }) },
    { name: 'Escape in the label field', close: () => fireEvent.keyDown(screen.getByPlaceholderText('Display text'), { key: 'Escape' }) },
    { name: 'Cancel', close: () => fireEvent.click(screen.getByRole('button', { name: 'Cancel' })) },
    { name: 'the close button', close: () => fireEvent.click(screen.getByRole('button', { name: 'Close' })) },
    { name: 'the overlay', close: () => fireEvent.click(document.querySelector('.mm-overlay')!) },
  ])('$name closes without adding', ({ close }) => {
    const { onAdd, onClose, fill } = setup();
    fill('a.test', '');
    close();
    expect(onClose).toHaveBeenCalledTimes(1);
    expect(onAdd).not.toHaveBeenCalled();
  });

  it('keeps keys typed in it from the map', () => {
    const { urlField, labelField } = setup();
    const reachedWindow = vi.fn();
    window.addEventListener('keydown', reachedWindow);
    for (const field of [urlField, labelField]) for (const key of ['Enter', 'Escape', 'Delete', 'u']) fireEvent.keyDown(field, { key });
    window.removeEventListener('keydown', reachedWindow);
    expect(reachedWindow).not.toHaveBeenCalled();
  });
});
