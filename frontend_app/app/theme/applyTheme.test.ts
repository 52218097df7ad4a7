// @vitest-environment jsdom
import { describe, expect, it } from 'vitest';
import { applyThemeToDocument } from './applyTheme';

/** The root element as the written page starts it: dark, with its first paint inline. */
function writtenRoot(): HTMLElement {
  const root = document.createElement('html');
  root.className = 'dark h-full';
  root.setAttribute('style', 'background:#0f172a;color-scheme:dark');
  return root;
}

describe('theme on the root element', () => {
  it.each([
    { name: 'dark to light', modes: ['light'], light: true, scheme: 'light', background: '' },
    { name: 'light and back to dark', modes: ['light', 'dark'], light: false, scheme: 'dark', background: '' },
    { name: 'dark stays dark', modes: ['dark'], light: false, scheme: 'dark', background: 'rgb(15, 23, 42)' },
  ])('$name: native controls follow the theme, not the written first paint', ({ modes, light, scheme, background }) => {
    const root = writtenRoot();
    for (const mode of modes) applyThemeToDocument({ mode }, root);
    expect(root.classList.contains('light')).toBe(light);
    expect(root.style.colorScheme).toBe(scheme);
    expect(root.style.backgroundColor).toBe(background);
  });
});
