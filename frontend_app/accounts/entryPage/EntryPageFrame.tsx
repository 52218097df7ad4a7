import type { ReactNode } from 'react';
import { useThemeStore } from '../../app/stores/themeStore';
import { CARD_HOLDER_ATTRIBUTE } from './useKeptInPlace';

// Shown in the corner of the sign-in pages; the settings hub's "What's new" carries the same number.
export const APP_VERSION = '0.6.9';

/**
 * What stands around the sign-in and registration cards: background, theme switch, version badge.
 * On narrow screens the switch and the badge sit in a row above the card, where they cannot cover
 * it; from medium width on they float in the corners beside it, the badge always in view.
 */
export function EntryPageFrame({ children }: { children: ReactNode }) {
  const mode = useThemeStore((s) => s.mode);
  const toggleMode = useThemeStore((s) => s.toggleMode);
  const dark = mode === 'dark';
  return (
    <main className="relative flex min-h-screen flex-col items-center justify-center gap-4 overflow-hidden bg-surface px-4 py-6 text-white md:py-10">
      <div
        aria-hidden="true"
        className="pointer-events-none absolute inset-0 bg-cover bg-center opacity-10"
        style={{ backgroundImage: 'url(/vault-mindmap-hero.svg)' }}
      />
      <div className="relative flex w-full max-w-md items-center justify-between md:contents">
        <span className="rounded bg-surface-1 px-2 py-0.5 text-xs text-slate-400 md:fixed md:bottom-4 md:left-4 md:z-30">APP v{APP_VERSION}</span>
        <button
          type="button"
          className="rounded-lg border border-slate-700 bg-surface-1 px-3 py-1 text-sm text-slate-300 hover:text-white md:absolute md:right-4 md:top-4"
          title={dark ? 'Switch to light mode' : 'Switch to dark mode'}
          onClick={toggleMode}
        >
          {dark ? 'Light' : 'Dark'}
        </button>
      </div>
      <div className="relative w-full max-w-md" {...{ [CARD_HOLDER_ATTRIBUTE]: true }}>
        {children}
      </div>
    </main>
  );
}
