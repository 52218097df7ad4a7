import type { ComponentType } from 'react';
import { AccountTab } from './account/AccountTab';
import { AppearanceSettings } from './appearance/AppearanceSettings';
import { BrandTab } from './brand/BrandTab';
import { InterfaceTab } from './interface/InterfaceTab';
import { NotificationPreferences } from './notifications/NotificationPreferences';
import { HelpTab } from './help/HelpTab';
import { WhatsNewTab } from './whatsNew/WhatsNewTab';
import { BellIcon, PaletteIcon, PersonIcon, PriceTagIcon, QuestionCircleIcon, StarIcon, WindowIcon } from './settingsTabIcons';

/** The hub's tabs, in side-bar order. */
export type SettingsTab = 'account' | 'notifications' | 'brand' | 'appearance' | 'interface' | 'changelog' | 'help';

/** What every tab is handed by the dialog. */
export interface SettingsTabProps {
  /** The user works against the service (not the desktop's local store) and has a user name. */
  cloudAccount: boolean;
  /** Closes the whole dialog (the account deletion does so after it succeeded). */
  closeDialog: () => void;
}

export interface SettingsTabEntry {
  id: SettingsTab;
  label: string;
  Icon: ComponentType;
  /** Offered only to a cloud account; asked for without one, the dialog opens the account tab. */
  cloudOnly: boolean;
  /** The tab's body; null while the tab has nothing to show yet. */
  Body: ComponentType<SettingsTabProps> | null;
}

/** One entry per tab, in side-bar order; a new tab is one more entry here. */
export const settingsTabs: readonly SettingsTabEntry[] = [
  { id: 'account', label: 'Account', Icon: PersonIcon, cloudOnly: false, Body: AccountTab },
  { id: 'notifications', label: 'Notifications', Icon: BellIcon, cloudOnly: true, Body: NotificationPreferences },
  { id: 'brand', label: 'Brand', Icon: PriceTagIcon, cloudOnly: true, Body: BrandTab },
  { id: 'appearance', label: 'Appearance', Icon: PaletteIcon, cloudOnly: false, Body: AppearanceSettings },
  { id: 'interface', label: 'Interface', Icon: WindowIcon, cloudOnly: false, Body: InterfaceTab },
  { id: 'changelog', label: "What's New", Icon: StarIcon, cloudOnly: false, Body: WhatsNewTab },
  { id: 'help', label: 'Help', Icon: QuestionCircleIcon, cloudOnly: false, Body: HelpTab },
];

/** The tabs this user can open. */
export function availableTabs(cloudAccount: boolean): SettingsTabEntry[] {
  return settingsTabs.filter((tab) => cloudAccount || !tab.cloudOnly);
}

/** The tab the dialog opens on: the requested one when the user can open it, else the account tab. */
export function openingTab(requested: SettingsTab, cloudAccount: boolean): SettingsTab {
  return availableTabs(cloudAccount).some((tab) => tab.id === requested) ? requested : 'account';
}
