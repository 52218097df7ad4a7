import type { CSSProperties } from 'react';
import type { PreviewTheme } from '../previews/previewSvg';

export interface PreviewPanelStyles {
  panel: CSSProperties;
  overlay: CSSProperties;
  overlayBadge: CSSProperties;
}

/** The cards' preview panel in the page's theme. */
export function previewPanelStyles(theme: PreviewTheme): PreviewPanelStyles {
  return theme === 'light'
    ? {
        panel: { borderColor: 'var(--border)', background: 'linear-gradient(to bottom, rgba(255,255,255,0.96), rgba(248,250,252,0.94))' },
        overlay: { backgroundColor: 'rgba(241,245,249,0.42)' },
        overlayBadge: { borderColor: 'rgba(148,163,184,0.5)', backgroundColor: 'rgba(255,255,255,0.92)', color: 'var(--text-primary)' },
      }
    : {
        panel: { borderColor: 'rgb(51 65 85)', backgroundColor: 'rgba(2,6,23,0.4)' },
        overlay: { backgroundColor: 'rgba(2,6,23,0.35)' },
        overlayBadge: { borderColor: 'rgb(71 85 105)', backgroundColor: 'rgba(15,23,42,0.9)', color: 'rgb(241 245 249)' },
      };
}
