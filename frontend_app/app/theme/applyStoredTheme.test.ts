// @vitest-environment jsdom
import { beforeEach, describe, expect, it } from 'vitest';
import { applyStoredThemeBeforePaint } from './applyStoredTheme';

const record = (state: unknown) => JSON.stringify({ state, version: 0 });

beforeEach(() => {
  localStorage.clear();
});

describe('theme before first paint', () => {
  it.each([
    {
      name: 'light mode, accent and canvas colour',
      stored: { 'quorrelstead-theme': record({ mode: 'light', primaryColor: '#6366f1', canvasColor: '#0f172a' }) },
      light: true,
      accent: '#6366f1',
      canvas: '#0f172a',
    },
    {
      name: 'the older key when the current one is missing',
      stored: { 'quill-moss-theme': record({ mode: 'light' }) },
      light: true,
      accent: '',
      canvas: '',
    },
    {
      name: 'the current key wins over the older one',
      stored: { 'quorrelstead-theme': record({ mode: 'dark' }), 'quill-moss-theme': record({ mode: 'light' }) },
      light: false,
      accent: '',
      canvas: '',
    },
    { name: 'a record that does not parse', stored: { 'quorrelstead-theme': '{"state":' }, light: false, accent: '', canvas: '' },
    { name: 'a record without state', stored: { 'quorrelstead-theme': 'null' }, light: false, accent: '', canvas: '' },
    {
      name: 'an invalid canvas colour',
      stored: { 'quorrelstead-theme': record({ canvasColor: 'blue', primaryColor: 5 }) },
      light: false,
      accent: '',
      canvas: '',
    },
  ])('$name', ({ stored, light, accent, canvas }) => {
    for (const [key, value] of Object.entries(stored)) localStorage.setItem(key, value);
    const el = document.createElement('html');
    el.className = 'dark h-full';
    expect(() => applyStoredThemeBeforePaint(el)).not.toThrow();
    expect(el.classList.contains('light')).toBe(light);
    expect(el.classList.contains('dark')).toBe(true);
    expect(el.style.getPropertyValue('--accent')).toBe(accent);
    expect(el.style.getPropertyValue('--mm-canvas-bg')).toBe(canvas);
  });
});
