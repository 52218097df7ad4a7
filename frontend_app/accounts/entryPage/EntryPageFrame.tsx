import type { ReactNode } from 'react';
import { useThemeStore } from '../../app/stores/themeStore';

// Shown in the corner of the sign-in pages; the settings hub's "What's new" carries the same number.
export const APP_VERSION = '0.6.9';

/** What stands around the sign-in and registration cards: background, theme switch, version badge. */
export function EntryPageFrame({ children }: { children: ReactNode }) {
  const mode = useThemeStore((s) => s.mode);
  const toggleMode = useThemeStore((s) => s.toggleMode);
  const dark = mode === 'dark';
  return (
    <main className="relative flex min-h-screen items-center justify-center overflow-hidden bg-surface px-4 py-10 text-white">
      <div
        aria-hidden="true"
        className="pointer-events-none absolute inset-0 bg-cover bg-center opacity-10"
        style={{ backgroundImage: 'url(/vault-mindmap-hero.svg)' }}
      />
      <button
        type="button"
        className="absolute right-4 top-4 rounded-lg border border-slate-700 bg-surface-1 px-3 py-1 text-sm text-slate-300 hover:text-white"
        title={dark ? 'Switch to light mode' : 'Switch to dark mode'}
        onClick={toggleMode}
      >
        {dark ? 'Light' : 'Dark'}
      </button>
      <div className="relative w-full max-w-md">{children}</div>
      <span className="absolute bottom-4 left-4 rounded bg-surface-1 px-2 py-0.5 text-xs text-slate-400">APP v{APP_VERSION}</span>
    </main>
  );
}
