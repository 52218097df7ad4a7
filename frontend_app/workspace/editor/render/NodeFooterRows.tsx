import { isFollowableVaultId, urlHref, type NodeUrl } from '../../document';
import { footerRowHeight, vaultLinkFont, type NodeGeometry, type NodeParts } from '../core/layout';
import { BandSeparator } from './BandSeparator';
import { ACCENT } from './mapTheme';
import type { NodeVisual } from './nodeVisual';
import { stopCanvasGesture } from './renderContext';
import { VaultLinkGlyph } from './VaultLinkGlyph';
import type { DrawnBox } from './drawnBox';

/** A URL row shows its label, else the address. */
export function urlRowText(entry: unknown): string {
  if (typeof entry !== 'object' || entry === null) return '';
  const { label, url } = entry as Partial<NodeUrl>;
  if (typeof label === 'string' && label !== '') return label;
  return typeof url === 'string' ? url.trim() : '';
}

function openUrl(entry: unknown): void {
  const url = (entry as Partial<NodeUrl> | null)?.url;
  if (typeof url !== 'string' || url.trim() === '') return;
  try {
    window.open(urlHref(url), '_blank', 'noopener,noreferrer');
  } catch {
    // A blocked pop-up is not an error worth showing.
  }
}

interface NodeFooterRowsProps {
  box: DrawnBox;
  geometry: NodeGeometry;
  parts: NodeParts;
  visual: NodeVisual;
  urls: unknown[];
  onOpenVaultLink: (vaultId: string) => void;
}

/** The vault link row, then one row per URL; rows are not clipped to the box. */
export function NodeFooterRows({ box, geometry, parts, visual, urls, onOpenVaultLink }: NodeFooterRowsProps) {
  if (parts.footerH === 0) return null;
  const colour = visual.ownColour ? '#ffffff' : ACCENT;
  const link = parts.link;
  const linkFollowable = link !== null && isFollowableVaultId(link.id);
  const firstUrlRow = link ? 1 : 0;
  return (
    <>
      {link && (
        <g
          className="mm-vault-link"
          style={linkFollowable ? { cursor: 'pointer' } : undefined}
          {...stopCanvasGesture}
          onClick={(event) => {
            event.stopPropagation();
            if (linkFollowable) onOpenVaultLink(link.id);
          }}
        >
          <BandSeparator box={box} y={geometry.footerTopY} ownColour={visual.ownColour} inset={4} />
          <VaultLinkGlyph x={box.x + 8} y={geometry.footerTopY + 9} colour={colour} />
          <text x={box.x + 20} y={geometry.footerTopY + 10.5} fontSize={vaultLinkFont.size} fontWeight={vaultLinkFont.weight} dominantBaseline="middle" fill={colour}>
            {link.label}
          </text>
        </g>
      )}
      {urls.map((entry, index) => {
        const top = geometry.footerTopY + footerRowHeight * (firstUrlRow + index);
        return (
          <g key={index} {...stopCanvasGesture}>
            <BandSeparator box={box} y={top} ownColour={visual.ownColour} inset={4} />
            <text
              className={visual.ownColour ? 'mm-url-link mm-url-link--on-color' : 'mm-url-link'}
              x={box.x + 8}
              y={top + 10.5}
              fontSize={10.5}
              fontWeight={600}
              textDecoration="underline"
              dominantBaseline="middle"
              fill={colour}
              style={{ cursor: 'pointer' }}
              onClick={(event) => {
                event.stopPropagation();
                openUrl(entry);
              }}
            >
              {urlRowText(entry)}
            </text>
          </g>
        );
      })}
    </>
  );
}
