// @vitest-environment jsdom
import { cleanup, fireEvent, render, screen } from '@testing-library/react';
import { afterEach, describe, expect, it, vi } from 'vitest';
import { ConfirmDialog, type ConfirmDialogProps } from './ConfirmDialog';
import { PasswordInput } from './PasswordInput';

afterEach(cleanup);

function renderDialog(props: Partial<ConfirmDialogProps> = {}) {
  const onConfirm = vi.fn();
  const onClose = vi.fn();
  const view = render(
    <ConfirmDialog open title="Delete vault?" message="This cannot be undone." onConfirm={onConfirm} onClose={onClose} {...props} />,
  );
  return { onConfirm, onClose, container: view.container };
}

describe('ConfirmDialog', () => {
  it('renders nothing while closed', () => {
    const { container } = renderDialog({ open: false });
    expect(container.innerHTML).toBe('');
  });

  it('is a labelled modal dialog with the default labels', () => {
    const { onConfirm, onClose } = renderDialog();
    const dialog = screen.getByRole('dialog', { name: 'Delete vault?' });
    expect(dialog.getAttribute('aria-modal')).toBe('true');
    expect(screen.getByText('Permanent action')).toBeTruthy();
    fireEvent.click(screen.getByRole('button', { name: 'Confirm' }));
    fireEvent.click(screen.getByRole('button', { name: 'Cancel' }));
    expect([onConfirm.mock.calls.length, onClose.mock.calls.length]).toEqual([1, 1]);
  });

  it('closes on the backdrop but not on the panel', () => {
    const { onClose, container } = renderDialog({ confirmLabel: 'Delete', cancelLabel: 'Keep' });
    fireEvent.click(screen.getByText('This cannot be undone.'));
    fireEvent.click(screen.getByRole('dialog'));
    expect(onClose).not.toHaveBeenCalled();
    fireEvent.click(container.querySelector('.confirm-dialog')!);
    expect(onClose).toHaveBeenCalledTimes(1);
  });

  it('while busy disables both buttons and reads "Working...", yet the backdrop still reports', () => {
    const { onConfirm, onClose, container } = renderDialog({ busy: true, confirmLabel: 'Delete' });
    const confirm = screen.getByRole('button', { name: 'Working...' }) as HTMLButtonElement;
    const cancel = screen.getByRole('button', { name: 'Cancel' }) as HTMLButtonElement;
    expect([confirm.disabled, cancel.disabled]).toEqual([true, true]);
    fireEvent.click(confirm);
    fireEvent.click(cancel);
    expect([onConfirm.mock.calls.length, onClose.mock.calls.length]).toEqual([0, 0]);
    fireEvent.click(container.querySelector('.confirm-dialog')!);
    expect(onClose).toHaveBeenCalledTimes(1);
  });

  it.each([
    [true, 'from-[#dc2626]'],
    [false, 'from-accent'],
  ])('danger %s colours the confirming button %s', (danger, colourClass) => {
    renderDialog({ danger });
    expect(screen.getByRole('button', { name: 'Confirm' }).className).toContain(colourClass);
  });
});

describe('PasswordInput', () => {
  it('gives each field its own id and each toggle controls only its own field', () => {
    render(
      <>
        <PasswordInput aria-label="first" defaultValue="one" />
        <PasswordInput aria-label="second" defaultValue="two" />
      </>,
    );
    const [first, second] = [screen.getByLabelText('first'), screen.getByLabelText('second')] as HTMLInputElement[];
    expect(first.id).not.toBe('');
    expect(first.id).not.toBe(second.id);
    const [toggleFirst, toggleSecond] = screen.getAllByTestId('toggle-password');
    expect(toggleFirst.getAttribute('aria-controls')).toBe(first.id);
    expect(toggleSecond.getAttribute('aria-controls')).toBe(second.id);

    fireEvent.click(toggleFirst);
    expect([first.type, second.type]).toEqual(['text', 'password']);
    expect(toggleFirst.getAttribute('aria-pressed')).toBe('true');
    expect(toggleFirst.getAttribute('aria-label')).toBe('Hide password');
    expect(toggleFirst.getAttribute('title')).toBe('Hide password');
    expect(toggleSecond.getAttribute('aria-label')).toBe('Show password');
    fireEvent.click(toggleFirst);
    expect(first.type).toBe('password');
  });

  it('never submits its form from the toggle', () => {
    const onSubmit = vi.fn((e: { preventDefault: () => void }) => e.preventDefault());
    render(
      <form onSubmit={onSubmit}>
        <PasswordInput aria-label="pw" />
      </form>,
    );
    expect(screen.getByTestId('toggle-password').getAttribute('type')).toBe('button');
    fireEvent.click(screen.getByTestId('toggle-password'));
    expect(onSubmit).not.toHaveBeenCalled();
  });

  it('passes properties through, keeps a given id and lets className replace the defaults', () => {
    const onChange = vi.fn();
    render(<PasswordInput id="pw" name="password" placeholder="Password" required autoComplete="current-password" className="mine" onChange={onChange} />);
    const input = screen.getByPlaceholderText('Password') as HTMLInputElement;
    expect([input.id, input.name, input.required, input.autocomplete, input.className]).toEqual([
      'pw', 'password', true, 'current-password', 'mine',
    ]);
    expect(input.style.paddingRight).toBe('2.75rem');
    fireEvent.change(input, { target: { value: 'secret' } });
    expect(onChange).toHaveBeenCalledTimes(1);
  });
});
