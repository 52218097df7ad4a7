import type { BoardCardColor } from './boardDocument';

/** Card fills by colour name. */
export const boardCardColors: Record<BoardCardColor, string> = {
  default: '#f5f0e8',
  red: '#ffd5d5',
  yellow: '#fff3b0',
  blue: '#d0e8ff',
  green: '#d0ffdc',
  purple: '#ead5ff',
};

export function cardFill(color: string): string {
  return Object.hasOwn(boardCardColors, color) ? boardCardColors[color as BoardCardColor] : boardCardColors.default;
}

/** String strokes by colour name, in picker order. */
export const boardStringColors = [
  { name: 'red', stroke: '#ef4444' },
  { name: 'blue', stroke: '#3b82f6' },
  { name: 'green', stroke: '#22c55e' },
  { name: 'yellow', stroke: '#f59e0b' },
  { name: 'purple', stroke: '#a855f7' },
  { name: 'white', stroke: '#d1d5db' },
] as const;

/** The stroke of a string colour: a named colour's own, or the text itself as a CSS colour. */
export function stringStroke(color: string): string {
  return boardStringColors.find((entry) => entry.name === color)?.stroke ?? color;
}

export const isNamedStringColor = (color: string) => boardStringColors.some((entry) => entry.name === color);

export const boardPinColors = ['#e74c3c', '#e67e22', '#3498db', '#2ecc71', '#9b59b6', '#f39c12'] as const;

export function randomPinColor(): string {
  return boardPinColors[Math.floor(Math.random() * boardPinColors.length)] ?? boardPinColors[0];
}

/** Background textures in picker order. */
export const boardTextures = [
  { id: 'cork', label: 'Cork board', swatch: '#c49a6c' },
  { id: 'cork-dark', label: 'Dark cork', swatch: '#8b5e3c' },
  { id: 'chalkboard', label: 'Chalkboard', swatch: '#263d2b' },
  { id: 'aged-paper', label: 'Aged paper', swatch: '#f2e8d0' },
  { id: 'blueprint', label: 'Blueprint', swatch: '#0c1e3a' },
] as const;

export const SELECTION_BLUE = '#60a5fa';
