import { create } from 'zustand';
import { persist } from 'zustand/middleware';
import { oneOf, persistedRecord } from './persistedRecord';

/** Where vaults live: the vault service, the desktop's local store, or not chosen yet. */
export type StorageMode = 'server' | 'local' | null;

export interface ModeState {
  mode: StorageMode;
  setMode: (mode: StorageMode) => void;
  clearMode: () => void;
}

export const MODE_STORAGE_KEY = 'quorrelstead-mode';

export const useModeStore = create<ModeState>()(
  persist(
    (set) => ({
      mode: null,
      setMode: (mode) => set({ mode }),
      clearMode: () => set({ mode: null }),
    }),
    persistedRecord<ModeState>(MODE_STORAGE_KEY, { mode: oneOf(null, 'server', 'local') }),
  ),
);
