/** The folded map's outline and its two folds, around (4, 4). */
export const VAULT_LINK_OUTLINE = 'M 0 1 L 3 0 L 6 1.5 L 9 0 L 9 7 L 6 8.5 L 3 7 L 0 8 Z';
export const VAULT_LINK_FOLDS = 'M 3 0 L 3 7 M 6 1.5 L 6 8.5';

export function VaultLinkGlyph({ x, y, colour }: { x: number; y: number; colour: string }) {
  return (
    <g transform={`translate(${x - 4} ${y - 4})`} pointerEvents="none">
      <path d={VAULT_LINK_OUTLINE} fill="none" stroke={colour} strokeWidth={1.1} strokeLinejoin="round" />
      <path d={VAULT_LINK_FOLDS} fill="none" stroke={colour} strokeWidth={1.1} />
    </g>
  );
}
