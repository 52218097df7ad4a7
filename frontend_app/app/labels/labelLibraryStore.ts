import { createStore, type StoreApi } from 'zustand/vanilla';
import type { SettingsClient } from '../api/settingsApi';
import type { StorageMode } from '../stores/modeStore';
import { cleanLabels, parseLabels, withLabel, withLabelColour, withoutLabel, type Label } from './labelList';

export const LABELS_STORAGE_KEY = 'user-labels';

export interface LabelLibraryState {
  labels: readonly Label[];
  /** Set once the service copy was asked for (or at once when the service is not used). */
  loaded: boolean;
  addLabel: (name: string, colour?: string) => void;
  removeLabel: (name: string) => void;
  updateLabelColor: (name: string, colour: string) => void;
  /** Reads the local copy and, unless vaults are local, the service copy; once per mode and user. */
  start: (mode: StorageMode, user: string | null) => void;
}

export interface LabelLibraryDeps {
  settings: Pick<SettingsClient, 'getSettings' | 'updateSettings'>;
  storage: () => Storage;
}

export type LabelLibraryStore = StoreApi<LabelLibraryState>;

/** The label library with its local copy and, for service users, its copy in the account settings. */
export function createLabelLibraryStore({ settings, storage }: LabelLibraryDeps): LabelLibraryStore {
  let startedFor: string | null = null;
  let synced = false;
  let fetching = false;

  const readLocal = (): Label[] => {
    try {
      return cleanLabels(JSON.parse(storage().getItem(LABELS_STORAGE_KEY) ?? '[]'));
    } catch {
      return [];
    }
  };
  const writeLocal = (labels: readonly Label[]) => {
    try {
      storage().setItem(LABELS_STORAGE_KEY, JSON.stringify(labels));
    } catch {
      // A full or blocked storage keeps the library in memory only.
    }
  };

  return createStore<LabelLibraryState>()((set, get) => {
    const change = (next: readonly Label[]) => {
      if (next === get().labels) return;
      set({ labels: next });
      writeLocal(next);
      // Last write wins at the service; a failed push leaves the local copy as the record.
      if (synced && get().loaded && !fetching) settings.updateSettings({ user_labels_json: JSON.stringify(next) }).catch(() => undefined);
    };

    const fetchServiceCopy = async (run: string) => {
      fetching = true;
      try {
        const record = await settings.getSettings();
        const text = record?.user_labels_json;
        const parsed = typeof text === 'string' ? parseLabels(text) : null;
        if (parsed && startedFor === run) {
          set({ labels: parsed });
          writeLocal(parsed);
        }
      } catch {
        // Without the service copy the local one stands.
      } finally {
        if (startedFor === run) {
          fetching = false;
          set({ loaded: true });
        }
      }
    };

    return {
      labels: [],
      loaded: false,
      addLabel: (name, colour) => change(withLabel(get().labels, name, colour)),
      removeLabel: (name) => change(withoutLabel(get().labels, name)),
      updateLabelColor: (name, colour) => change(withLabelColour(get().labels, name, colour)),
      start: (mode, user) => {
        const run = `${mode ?? ''}|${user ?? ''}`;
        if (startedFor === run) return;
        startedFor = run;
        // A browser never chooses a mode; only a desktop's local vaults keep the library off the service.
        synced = mode !== 'local';
        fetching = false;
        set({ labels: readLocal(), loaded: !synced });
        if (synced) void fetchServiceCopy(run);
      },
    };
  });
}
