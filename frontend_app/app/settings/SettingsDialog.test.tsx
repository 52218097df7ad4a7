// @vitest-environment jsdom
import { cleanup, fireEvent, render, screen } from '@testing-library/react';
import { afterEach, describe, expect, it, vi } from 'vitest';
import { useAuthStore } from '../stores/authStore';
import { useModeStore } from '../stores/modeStore';
import { SettingsDialog } from './SettingsDialog';
import type { SettingsTab } from './settingsTabs';

afterEach(() => {
  cleanup();
  useAuthStore.getState().logout();
  useModeStore.getState().clearMode();
});

function signIn(cloud: boolean) {
  useAuthStore.getState().setTokens(null, null, 'ada');
  useModeStore.getState().setMode(cloud ? 'server' : 'local');
}

const tabLabels = () => screen.getAllByRole('tab').map((tab) => tab.textContent);
const shownTab = () => screen.getByRole('dialog', { name: 'Settings' }).dataset.tab;

describe('SettingsDialog frame', () => {
  it('renders nothing while closed', () => {
    render(<SettingsDialog open={false} onClose={() => {}} />);
    expect(screen.queryByRole('dialog')).toBeNull();
  });

  it.each([
    {
      who: 'a cloud account',
      cloud: true,
      tabs: ['Account', 'Notifications', 'Brand', 'Appearance', 'Interface', "What's New", 'Help'],
    },
    { who: 'a local-store user', cloud: false, tabs: ['Account', 'Appearance', 'Interface', "What's New", 'Help'] },
  ])('offers $who the tabs in side-bar order', ({ cloud, tabs }) => {
    signIn(cloud);
    render(<SettingsDialog open onClose={() => {}} />);
    expect(tabLabels()).toEqual(tabs);
    expect(screen.getByText('Quorrelstead')).toBeTruthy();
  });

  it.each<{ requested: SettingsTab; cloud: boolean; opened: SettingsTab }>([
    { requested: 'notifications', cloud: false, opened: 'account' },
    { requested: 'brand', cloud: false, opened: 'account' },
    { requested: 'notifications', cloud: true, opened: 'notifications' },
    { requested: 'appearance', cloud: false, opened: 'appearance' },
    { requested: 'help', cloud: true, opened: 'help' },
  ])('asked for $requested (cloud: $cloud) opens $opened', ({ requested, cloud, opened }) => {
    signIn(cloud);
    render(<SettingsDialog open onClose={() => {}} initialTab={requested} />);
    expect(shownTab()).toBe(opened);
    expect(screen.getByRole('heading', { level: 2 }).textContent).toBe(screen.getByRole('tab', { selected: true }).textContent);
  });

  it('switches tabs from the side bar and shows the label in the header', () => {
    signIn(true);
    render(<SettingsDialog open onClose={() => {}} />);
    fireEvent.click(screen.getByRole('tab', { name: "What's New" }));
    expect(shownTab()).toBe('changelog');
    expect(screen.getByRole('heading', { level: 2 }).textContent).toBe("What's New");
  });

  it('closes on the backdrop, the Close button and Escape, but not on clicks inside', () => {
    const onClose = vi.fn();
    const { container } = render(<SettingsDialog open onClose={onClose} />);
    fireEvent.click(screen.getByRole('dialog'));
    fireEvent.click(screen.getByRole('tab', { name: 'Help' }));
    expect(onClose).not.toHaveBeenCalled();
    fireEvent.click(container.querySelector('.settings-dialog')!);
    fireEvent.click(screen.getByTitle('Close'));
    fireEvent.keyDown(document, { key: 'Escape' });
    expect(onClose).toHaveBeenCalledTimes(3);
  });

  it('opens again on the requested tab after it was closed on another', () => {
    const { rerender } = render(<SettingsDialog open onClose={() => {}} initialTab="help" />);
    fireEvent.click(screen.getByRole('tab', { name: 'Account' }));
    rerender(<SettingsDialog open={false} onClose={() => {}} initialTab="help" />);
    rerender(<SettingsDialog open onClose={() => {}} initialTab="help" />);
    expect(shownTab()).toBe('help');
  });
});
