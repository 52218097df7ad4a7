import { useEffect } from 'react';
import { useStore } from 'zustand';
import { settingsApi } from '../api/settingsApi';
import { useAuthStore } from '../stores/authStore';
import { useModeStore } from '../stores/modeStore';
import { createLabelLibraryStore, type LabelLibraryState } from './labelLibraryStore';

// One library per window, shared by every part of the page that shows or edits labels.
const windowLibrary = createLabelLibraryStore({ settings: settingsApi, storage: () => localStorage });

export type LabelLibrary = Omit<LabelLibraryState, 'start' | 'loaded'>;

/** The account's label library: names with their colours, kept locally and with the account. */
export function useLabelLibrary(): LabelLibrary {
  const mode = useModeStore((s) => s.mode);
  const user = useAuthStore((s) => s.username);
  useEffect(() => windowLibrary.getState().start(mode, user), [mode, user]);
  const labels = useStore(windowLibrary, (s) => s.labels);
  const { addLabel, removeLabel, updateLabelColor } = windowLibrary.getState();
  return { labels, addLabel, removeLabel, updateLabelColor };
}
