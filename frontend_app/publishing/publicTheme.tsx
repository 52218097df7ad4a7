import { useEffect, useState } from 'react';

export type PublicTheme = 'dark' | 'light';

export const PUBLIC_THEME_STORAGE_KEY = 'quorrelstead-public-theme';

function storedPublicTheme(): PublicTheme | null {
  try {
    const stored = localStorage.getItem(PUBLIC_THEME_STORAGE_KEY);
    return stored === 'dark' || stored === 'light' ? stored : null;
  } catch {
    return null;
  }
}

function systemPublicTheme(): PublicTheme {
  try {
    return window.matchMedia('(prefers-color-scheme: light)').matches ? 'light' : 'dark';
  } catch {
    return 'dark';
  }
}

/** The stored choice, else the system's light preference, else dark. */
export function initialPublicTheme(): PublicTheme {
  return storedPublicTheme() ?? systemPublicTheme();
}

export function applyPublicTheme(theme: PublicTheme): void {
  const root = document.documentElement;
  root.classList.remove(theme === 'dark' ? 'light' : 'dark');
  root.classList.add(theme);
  root.style.colorScheme = theme;
}

/** The page's theme: follows the system until the reader picks one, which is stored for the next visit. */
export function usePublicTheme(): [PublicTheme, (theme: PublicTheme) => void] {
  const [followsSystem] = useState(() => storedPublicTheme() === null);
  const [theme, setTheme] = useState<PublicTheme>(initialPublicTheme);
  const [picked, setPicked] = useState(false);

  useEffect(() => applyPublicTheme(theme), [theme]);

  useEffect(() => {
    if (!followsSystem || picked) return;
    let query: MediaQueryList;
    try {
      query = window.matchMedia('(prefers-color-scheme: light)');
    } catch {
      return;
    }
    const onChange = () => setTheme(query.matches ? 'light' : 'dark');
    query.addEventListener('change', onChange);
    return () => query.removeEventListener('change', onChange);
  }, [followsSystem, picked]);

  const pick = (next: PublicTheme) => {
    setPicked(true);
    setTheme(next);
    try {
      localStorage.setItem(PUBLIC_THEME_STORAGE_KEY, next);
    } catch {
      // The choice still holds for this visit.
    }
  };
  return [theme, pick];
}

export function PublicThemeToggle({ theme, onPick, overlay = false }: { theme: PublicTheme; onPick: (theme: PublicTheme) => void; overlay?: boolean }) {
  const label = theme === 'dark' ? 'Switch to light mode' : 'Switch to dark mode';
  return (
    <button
      type="button"
      className={`qls-theme-toggle${overlay ? ' qls-theme-toggle--overlay' : ''}`}
      title={label}
      aria-label={label}
      onClick={() => onPick(theme === 'dark' ? 'light' : 'dark')}
    >
      {theme === 'dark' ? <SunGlyph /> : <MoonGlyph />}
    </button>
  );
}

function SunGlyph() {
  return (
    <svg width="16" height="16" viewBox="0 0 24 24" fill="none" stroke="currentColor" strokeWidth="2" aria-hidden="true" data-glyph="sun">
      <circle cx="12" cy="12" r="4" />
      <path d="M12 2v2M12 20v2M4.9 4.9l1.4 1.4M17.7 17.7l1.4 1.4M2 12h2M20 12h2M4.9 19.1l1.4-1.4M17.7 6.3l1.4-1.4" />
    </svg>
  );
}

function MoonGlyph() {
  return (
    <svg width="16" height="16" viewBox="0 0 24 24" fill="none" stroke="currentColor" strokeWidth="2" aria-hidden="true" data-glyph="moon">
      <path d="M21 12.8A9 9 0 1 1 11.2 3a7 7 0 0 0 9.8 9.8z" />
    </svg>
  );
}
