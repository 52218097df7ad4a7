import type { ReactNode } from 'react';

/** The small line glyphs of the choosing controls, drawn in the current text colour. */
function Glyph({ size = 16, children }: { size?: number; children: ReactNode }) {
  return (
    <svg
      width={size}
      height={size}
      viewBox="0 0 24 24"
      fill="none"
      stroke="currentColor"
      strokeWidth={2}
      strokeLinecap="round"
      strokeLinejoin="round"
      aria-hidden="true"
    >
      {children}
    </svg>
  );
}

export const SmileGlyph = () => (
  <Glyph>
    <circle cx="12" cy="12" r="10" />
    <path d="M8 14s1.5 2 4 2 4-2 4-2" />
    <path d="M9 9h.01M15 9h.01" />
  </Glyph>
);

export const PaletteGlyph = () => (
  <Glyph>
    <path d="M12 22a10 10 0 1 1 10-10c0 2.8-2.2 4-4 4h-2a2 2 0 0 0-1.5 3.3A1.7 1.7 0 0 1 12 22z" />
    <path d="M7.5 10.5h.01M10.5 7.5h.01M15.5 8.5h.01" />
  </Glyph>
);

export const CalendarGlyph = () => (
  <Glyph>
    <rect x="3" y="4" width="18" height="18" rx="2" />
    <path d="M16 2v4M8 2v4M3 10h18" />
  </Glyph>
);

export const FoldedMapGlyph = () => (
  <Glyph>
    <path d="M3 6l6-3 6 3 6-3v15l-6 3-6-3-6 3z" />
    <path d="M9 3v15M15 6v15" />
  </Glyph>
);

export const CrossGlyph = ({ size = 14 }: { size?: number }) => (
  <Glyph size={size}>
    <path d="M18 6L6 18M6 6l12 12" />
  </Glyph>
);

export const DiagonalGlyph = () => (
  <Glyph size={14}>
    <path d="M4 20L20 4" />
  </Glyph>
);
