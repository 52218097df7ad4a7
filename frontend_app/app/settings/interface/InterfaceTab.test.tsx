// @vitest-environment jsdom
import { cleanup, fireEvent, render, screen } from '@testing-library/react';
import { afterEach, beforeEach, describe, expect, it } from 'vitest';
import { useUiPrefsStore } from '../../stores';
import { InterfaceTab } from './InterfaceTab';

const initial = useUiPrefsStore.getState();
beforeEach(() => useUiPrefsStore.setState(initial, true));
afterEach(cleanup);

const statusSwitch = () => screen.getByRole('switch', { name: 'Status bar' }) as HTMLInputElement;
const statusRow = () => statusSwitch().closest('div')!.parentElement!.textContent;

describe('InterfaceTab', () => {
  it('has no interface size in a browser', () => {
    render(<InterfaceTab />);
    expect(screen.queryByLabelText('Interface size')).toBeNull();
  });

  it('lean with no override shows the status bar off, following lean', () => {
    render(<InterfaceTab />);
    fireEvent.click(screen.getByRole('button', { name: /^Lean/ }));
    expect(statusSwitch().checked).toBe(false);
    expect(statusRow()).toContain('(following Lean default: off)');
    expect(screen.getByRole('button', { name: /^Lean/ }).textContent).toContain('Active');
  });

  it('an override equal to the preset still counts as set explicitly until reset', () => {
    render(<InterfaceTab />);
    fireEvent.click(statusSwitch()); // standard: on -> off
    fireEvent.click(statusSwitch()); // back on, now explicit
    expect(useUiPrefsStore.getState().statusBarOverride).toBe(true);
    expect(statusRow()).toContain('(set explicitly)');
    fireEvent.click(screen.getByRole('button', { name: 'Reset to density default' }));
    expect(useUiPrefsStore.getState().statusBarOverride).toBeNull();
    expect(statusRow()).toContain('(following Standard default: on)');
  });

  it('choosing a tray position turns the tray on there', () => {
    useUiPrefsStore.setState({ colourTrayEnabled: true, colourTrayPosition: 'right' });
    render(<InterfaceTab />);
    const group = screen.getByRole('group', { name: 'Colour tray position' });
    fireEvent.click(group.querySelector('button[aria-pressed="false"]')!);
    expect(useUiPrefsStore.getState().colourTrayPosition).toBe('top');
    fireEvent.click(screen.getByRole('switch', { name: 'Show the colour swatch strip on the canvas' }));
    expect(useUiPrefsStore.getState()).toMatchObject({ colourTrayEnabled: false, colourTrayPosition: 'top' });
    expect(screen.queryByRole('group', { name: 'Colour tray position' })).toBeNull();
  });

  it('a stored keyboard layout is explicit until reset to the device default', () => {
    render(<InterfaceTab />);
    expect(screen.getByText(/Following this device's default \(FreeMind/)).toBeTruthy();
    fireEvent.click(screen.getByRole('button', { name: /^Mac/ }));
    expect(useUiPrefsStore.getState().keyboardLayout).toBe('mac');
    fireEvent.click(screen.getByRole('button', { name: 'Reset to device default' }));
    expect(useUiPrefsStore.getState().keyboardLayout).toBeNull();
  });
});
