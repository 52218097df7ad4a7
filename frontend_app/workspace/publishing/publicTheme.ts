export type PublicTheme = 'dark' | 'light';

export function initialPublicTheme(): PublicTheme {
  return 'dark';
}

export function applyPublicTheme(theme: PublicTheme): void {
  const root = document.documentElement;
  root.classList.remove(theme === 'dark' ? 'light' : 'dark');
  root.classList.add(theme);
  root.style.colorScheme = theme;
}
