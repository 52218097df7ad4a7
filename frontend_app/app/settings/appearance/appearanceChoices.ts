import type { AutosaveMode } from '../../stores';

export const accentPresets = [
  '#6366f1',
  '#8b5cf6',
  '#ec4899',
  '#ef4444',
  '#f97316',
  '#eab308',
  '#22c55e',
  '#14b8a6',
  '#06b6d4',
  '#3b82f6',
] as const;

export const canvasPresets = [
  '#0f172a',
  '#111827',
  '#1c1917',
  '#172554',
  '#134e4a',
  '#f1f5f9',
  '#ffffff',
  '#fefce8',
  '#f5f3ff',
  '#ecfdf5',
] as const;

export const autosaveChoices: readonly { value: AutosaveMode; label: string }[] = [
  { value: 'change', label: 'After each change' },
  { value: '30s', label: 'Every 30 seconds' },
  { value: '5m', label: 'Every 5 minutes' },
  { value: 'never', label: 'Never' },
];

/** What the custom canvas input holds while no canvas colour is chosen. */
export function themeCanvasDefault(mode: 'dark' | 'light'): string {
  return mode === 'dark' ? '#0f172a' : '#f1f5f9';
}
