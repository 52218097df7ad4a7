// @vitest-environment jsdom
import { cleanup, fireEvent, render, screen } from '@testing-library/react';
import { afterEach, describe, expect, it, vi } from 'vitest';
import { DESKTOP_BRIDGE_NAME } from '../../../app/platform';
import { DateRangeDialog } from './DateRangeDialog';
import { SettingsButton } from './SettingsButton';
import { VaultLinkDialog, type VaultLinkDialogProps } from './VaultLinkDialog';

afterEach(() => {
  cleanup();
  vi.useRealTimers();
});

describe('DateRangeDialog', () => {
  const renderDialog = (start: string | null, end: string | null) => {
    const onSave = vi.fn();
    const onClose = vi.fn();
    const view = render(<DateRangeDialog open start={start} end={end} onSave={onSave} onClose={onClose} />);
    return { onSave, onClose, container: view.container };
  };
  const field = (label: string) => screen.getByLabelText(label) as HTMLInputElement;

  it.each([
    { name: 'both typed', start: '2025-03-01T09:30', end: '2025-03-04T17:00', button: 'Save', saved: ['2025-03-01T09:30', '2025-03-04T17:00'] },
    { name: 'an end before the start', start: '2025-05-02T08:00', end: '2025-05-01T08:00', button: 'Save', saved: ['2025-05-02T08:00', '2025-05-01T08:00'] },
    { name: 'only an end', start: '', end: '2025-03-04T17:00', button: 'Save', saved: [null, '2025-03-04T17:00'] },
    { name: 'both empty', start: '', end: '', button: 'Save', saved: [null, null] },
    { name: 'clearing', start: '2025-03-01T09:30', end: '', button: 'Clear dates', saved: [null, null] },
    { name: 'cancelling', start: '2025-03-01T09:30', end: '', button: 'Cancel', saved: null },
  ])('$name', ({ start, end, button, saved }) => {
    const { onSave, onClose } = renderDialog('2024-01-01T00:00', '2024-01-02T00:00');
    fireEvent.change(field('Start date'), { target: { value: start } });
    fireEvent.change(field('End date'), { target: { value: end } });
    fireEvent.click(screen.getByRole('button', { name: button }));
    expect(onSave.mock.calls).toEqual(saved ? [saved] : []);
    expect(onClose).toHaveBeenCalledTimes(1);
  });

  it('opens with the stored dates and the start focused', () => {
    renderDialog('2025-03-01T09:30', null);
    expect([field('Start date').value, field('End date').value]).toEqual(['2025-03-01T09:30', '']);
    expect(document.activeElement).toBe(field('Start date'));
  });

  it('keeps keys pressed on its buttons from the page', () => {
    renderDialog(null, null);
    const reachedWindow = vi.fn();
    window.addEventListener('keydown', reachedWindow);
    for (const name of ['Save', 'Cancel', 'Clear dates', 'Close']) fireEvent.keyDown(screen.getByRole('button', { name }), { key: 'Enter' });
    window.removeEventListener('keydown', reachedWindow);
    expect(reachedWindow).not.toHaveBeenCalled();
  });

  it('closes on Escape in a field and on the overlay, keeping keys from the page', () => {
    const { onClose, onSave, container } = renderDialog(null, null);
    const reachedWindow = vi.fn();
    window.addEventListener('keydown', reachedWindow);
    fireEvent.keyDown(field('End date'), { key: 'd' });
    fireEvent.keyDown(field('End date'), { key: 'Escape' });
    window.removeEventListener('keydown', reachedWindow);
    fireEvent.click(container.querySelector('.mm-overlay')!);
    expect(reachedWindow).not.toHaveBeenCalled();
    expect(onClose).toHaveBeenCalledTimes(2);
    expect(onSave).not.toHaveBeenCalled();
  });

  // The desktop window's engine draws date-time fields that take no keys and open no picker.
  describe('in the desktop window, as typed text', () => {
    const bridgeHost = window as unknown as Record<string, unknown>;
    afterEach(() => {
      delete bridgeHost[DESKTOP_BRIDGE_NAME];
    });

    it('opens with the stored dates written out and the start focused', () => {
      bridgeHost[DESKTOP_BRIDGE_NAME] = {};
      renderDialog('2025-03-01T09:30', null);
      expect([field('Start date').type, field('Start date').value, field('End date').value]).toEqual(['text', '2025-03-01 09:30', '']);
      expect(field('Start date').placeholder).toBe('YYYY-MM-DD HH:MM');
      expect(document.activeElement).toBe(field('Start date'));
    });

    it.each([
      { name: 'date and time', start: '2027-01-15 09:30', end: ' 2027-01-16T17:05 ', saved: ['2027-01-15T09:30', '2027-01-16T17:05'] },
      { name: 'single digits', start: '2027-1-5 9:05', end: '', saved: ['2027-01-05T09:05', null] },
      { name: 'a day without a time starts at midnight', start: '', end: '2027-01-15', saved: [null, '2027-01-15T00:00'] },
    ])('$name are stored as local date-times', ({ start, end, saved }) => {
      bridgeHost[DESKTOP_BRIDGE_NAME] = {};
      const { onSave, onClose } = renderDialog(null, null);
      fireEvent.change(field('Start date'), { target: { value: start } });
      fireEvent.change(field('End date'), { target: { value: end } });
      fireEvent.click(screen.getByRole('button', { name: 'Save' }));
      expect(onSave.mock.calls).toEqual([saved]);
      expect(onClose).toHaveBeenCalledTimes(1);
    });

    it.each(['15/01/2027', '2027-02-30 10:00', '2027-01-15 24:00', 'next week'])('"%s" is not stored; the dialog says how to write it', (typed) => {
      bridgeHost[DESKTOP_BRIDGE_NAME] = {};
      const { onSave, onClose } = renderDialog('2025-03-01T09:30', null);
      fireEvent.change(field('End date'), { target: { value: typed } });
      fireEvent.click(screen.getByRole('button', { name: 'Save' }));
      expect(onSave).not.toHaveBeenCalled();
      expect(onClose).not.toHaveBeenCalled();
      expect(screen.getByRole('alert').textContent).toBe('Type dates as YYYY-MM-DD HH:MM, for example 2027-01-15 09:30.');
    });
  });
});

describe('VaultLinkDialog', () => {
  const vaults = [
    { id: 'here', title: 'This map' },
    { id: 'a', title: 'Garden plans' },
    { id: 'b', title: 'Gardening log' },
    { id: 'c', title: 'Taxes' },
    { id: 'd', title: '' },
  ];
  const renderDialog = (props: Partial<VaultLinkDialogProps> = {}) => {
    const handlers = { onPick: vi.fn(), onRemove: vi.fn(), onClose: vi.fn() };
    const view = render(<VaultLinkDialog open currentVaultId="here" vaults={vaults} loading={false} linkedVaultId={null} {...handlers} {...props} />);
    return { ...handlers, container: view.container };
  };
  const search = () => screen.getByPlaceholderText('Search vaults…');
  const listed = (container: HTMLElement) => [...container.querySelectorAll('.mm-vault-link-item')].map((item) => item.textContent);

  it.each([
    { query: '', shown: ['Garden plans', 'Gardening log', 'Taxes', '(untitled)'] },
    { query: '  GARDEN ', shown: ['Garden plans', 'Gardening log'] },
    { query: 'map', shown: [] },
  ])('the query "$query" lists $shown, never the open vault', ({ query, shown }) => {
    const { container } = renderDialog();
    expect(document.activeElement).toBe(search());
    fireEvent.change(search(), { target: { value: query } });
    expect(listed(container)).toEqual(shown);
  });

  it.each([
    { name: 'while loading', props: { loading: true }, query: '', message: 'Loading vaults…' },
    { name: 'the only vault', props: { vaults: [vaults[0]] }, query: '', message: 'No other vaults to link to yet.' },
    { name: 'no vaults at all', props: { vaults: [] }, query: '', message: 'No other vaults to link to yet.' },
    { name: 'a search that misses', props: {}, query: 'zzz', message: 'No vaults match that search.' },
  ])('$name shows its message', ({ props, query, message }) => {
    renderDialog(props);
    fireEvent.change(search(), { target: { value: query } });
    expect(screen.getByText(message)).toBeTruthy();
  });

  it('Enter picks the one result only; Escape closes; keys stay in the field', () => {
    const { onPick, onClose } = renderDialog();
    const reachedWindow = vi.fn();
    window.addEventListener('keydown', reachedWindow);
    fireEvent.change(search(), { target: { value: 'garden' } });
    fireEvent.keyDown(search(), { key: 'Enter' });
    fireEvent.change(search(), { target: { value: 'tax' } });
    fireEvent.keyDown(search(), { key: 'Enter' });
    fireEvent.keyDown(search(), { key: 'Escape' });
    window.removeEventListener('keydown', reachedWindow);
    expect(onPick.mock.calls).toEqual([[{ id: 'c', title: 'Taxes' }]]);
    expect(onClose).toHaveBeenCalledTimes(1);
    expect(reachedWindow).not.toHaveBeenCalled();
  });

  it('Enter picks nothing while the list is still loading', () => {
    const { onPick } = renderDialog({ loading: true });
    fireEvent.change(search(), { target: { value: 'tax' } });
    fireEvent.keyDown(search(), { key: 'Enter' });
    expect(onPick).not.toHaveBeenCalled();
  });

  it('marks the linked vault and offers removing the link', () => {
    const { container, onRemove, onPick } = renderDialog({ linkedVaultId: 'b' });
    const linked = container.querySelector('.mm-vault-link-item.is-linked')!;
    expect(linked.textContent).toBe('Gardening loglinked');
    fireEvent.click(linked);
    fireEvent.click(screen.getByRole('button', { name: 'Remove link' }));
    expect(onPick).toHaveBeenCalledWith({ id: 'b', title: 'Gardening log' });
    expect(onRemove).toHaveBeenCalledTimes(1);
  });

  it('has no "Remove link" for a node without a link, and the overlay closes it', () => {
    const { container, onClose } = renderDialog();
    expect(screen.queryByRole('button', { name: 'Remove link' })).toBeNull();
    fireEvent.click(container.querySelector('.mm-overlay')!);
    expect(onClose).toHaveBeenCalledTimes(1);
  });
});

describe('SettingsButton', () => {
  it.each([
    { props: {}, tab: 'appearance', toolbar: false },
    { props: { initialTab: 'interface' as const, toolbarButton: true }, tab: 'interface', toolbar: true },
  ])('opens the settings hub on the $tab tab', ({ props, tab, toolbar }) => {
    render(<SettingsButton {...props} />);
    const button = screen.getByRole('button', { name: 'Settings' });
    expect([button.title, button.dataset.label]).toEqual(['Settings', 'Settings']);
    expect(button.classList.contains('mm-btn') && button.classList.contains('mm-essential')).toBe(toolbar);
    expect(screen.queryByRole('dialog')).toBeNull();
    fireEvent.click(button);
    expect(screen.getByRole('dialog', { name: 'Settings' }).dataset.tab).toBe(tab);
  });
});
