import { create } from 'zustand';
import { persist } from 'zustand/middleware';
import { forgetCachedPreviews } from '../../workspace/previews/previewCacheStore';
import { isTextOrNull, persistedRecord } from './persistedRecord';

/** The unlocked keys of a session; they live in memory only and are never persisted. */
export interface SessionKeys {
  masterKey: Uint8Array;
  classicalPrivKey: Uint8Array;
  classicalPubKey: Uint8Array;
  pqPrivKey: Uint8Array;
  pqPubKey: Uint8Array;
}

export interface AuthState {
  accessToken: string | null;
  refreshToken: string | null;
  username: string | null;
  sessionKeys: SessionKeys | null;
  /** Set while a password change re-seals keys and titles; saves wait until it clears. Memory only. */
  rotationInProgress: boolean;
  setTokens: (accessToken: string | null, refreshToken: string | null, username: string | null) => void;
  setAccessToken: (accessToken: string | null) => void;
  setSessionKeys: (keys: SessionKeys | null) => void;
  setRotationInProgress: (running: boolean) => void;
  logout: () => void;
  isAuthenticated: () => boolean;
  hasSessionKeys: () => boolean;
}

export const AUTH_STORAGE_KEY = 'quorrelstead-auth';

export const useAuthStore = create<AuthState>()(
  persist(
    (set, get) => ({
      accessToken: null,
      refreshToken: null,
      username: null,
      sessionKeys: null,
      rotationInProgress: false,
      setTokens: (accessToken, refreshToken, username) => set({ accessToken, refreshToken, username }),
      setAccessToken: (accessToken) => set({ accessToken }),
      setSessionKeys: (sessionKeys) => set({ sessionKeys }),
      setRotationInProgress: (rotationInProgress) => set({ rotationInProgress }),
      logout: () => {
        forgetCachedPreviews(get().username);
        set({ accessToken: null, refreshToken: null, username: null, sessionKeys: null });
      },
      isAuthenticated: () => {
        const { accessToken, username, sessionKeys } = get();
        return !!accessToken || (!!username && sessionKeys !== null);
      },
      hasSessionKeys: () => get().sessionKeys !== null,
    }),
    persistedRecord<AuthState>(AUTH_STORAGE_KEY, {
      accessToken: isTextOrNull,
      refreshToken: isTextOrNull,
      username: isTextOrNull,
    }),
  ),
);
