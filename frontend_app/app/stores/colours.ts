/** Colour arithmetic for the theme: parsing, writing, mixing and relative luminance. */

export interface Rgb {
  r: number;
  g: number;
  b: number;
}

/** "#abc", "abc", "#aabbcc" (either case, surrounding blanks allowed) → channels; anything else → null. */
export function parseHexColour(text: string): Rgb | null {
  let hex = text.trim();
  if (hex.startsWith('#')) hex = hex.slice(1);
  if (hex.length === 3) hex = hex.replace(/./g, (d) => d + d);
  if (!/^[0-9a-fA-F]{6}$/.test(hex)) return null;
  const n = parseInt(hex, 16);
  return { r: (n >> 16) & 0xff, g: (n >> 8) & 0xff, b: n & 0xff };
}

function channelHex(c: number): string {
  return Math.min(255, Math.max(0, Math.round(c))).toString(16).padStart(2, '0');
}

export function formatHexColour({ r, g, b }: Rgb): string {
  return `#${channelHex(r)}${channelHex(g)}${channelHex(b)}`;
}

export function mixColours(a: Rgb, b: Rgb, t: number): Rgb {
  return { r: a.r + (b.r - a.r) * t, g: a.g + (b.g - a.g) * t, b: a.b + (b.b - a.b) * t };
}

export function relativeLuminance({ r, g, b }: Rgb): number {
  const linear = (c: number) => {
    const s = c / 255;
    return s <= 0.03928 ? s / 12.92 : ((s + 0.055) / 1.055) ** 2.4;
  };
  return 0.2126 * linear(r) + 0.7152 * linear(g) + 0.0722 * linear(b);
}

/** Lowers each channel by `amount` (floor 0); the hover shade of the accent colour. */
export function darkenHex(colour: string, amount = 25): string {
  const hashAt = colour.indexOf('#');
  const n = parseInt(colour.slice(hashAt + 1), 16);
  const lower = (c: number) => Math.max(0, c - amount).toString(16).padStart(2, '0');
  return `#${lower((n >> 16) & 0xff)}${lower((n >> 8) & 0xff)}${lower(n & 0xff)}`;
}
