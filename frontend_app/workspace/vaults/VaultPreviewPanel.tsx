import type { CSSProperties } from 'react';
import type { VaultPreviewState } from './vaultCardProps';
import { nodeCountText, previewCaption } from './vaultCardText';

export interface VaultPreviewPanelProps {
  title: string | null;
  state: VaultPreviewState | undefined;
  blur: boolean;
  panelStyle: CSSProperties;
  overlayStyle: CSSProperties;
  overlayBadgeStyle: CSSProperties;
  onOpen: () => void;
}

// Every state takes the picture's room and its caption's, so a card keeps its height as its
// picture arrives: the list below it does not move.
const CAPTION_ROW = 'mt-1 h-4 leading-4';
const EMPTY_FRAME = 'mb-5 flex aspect-video w-full items-center justify-center px-3 text-center text-sm';

/** The card's picture of the vault: the sealed screenshot opened in the page, or what to do to get one. */
export function VaultPreviewPanel({ title, state, blur, panelStyle, overlayStyle, overlayBadgeStyle, onOpen }: VaultPreviewPanelProps) {
  const summary = state?.summary;
  const name = title ?? 'vault';
  const headerRight = summary ? nodeCountText(summary) : state?.error ? 'Unavailable' : 'Open to preview';
  return (
    <section className="vault-preview rounded-lg border p-2" style={panelStyle}>
      <header className="mb-2 flex items-center justify-between text-xs">
        <span className="font-medium text-primary">Vault preview</span>
        <span className="text-muted">{headerRight}</span>
      </header>
      {summary ? (
        <>
          <button type="button" title={`Open ${name}`} className="relative block w-full overflow-hidden rounded-md" onClick={onOpen}>
            <img
              src={summary.image_data_url}
              alt={`Preview of ${name}`}
              loading="lazy"
              decoding="async"
              className="aspect-video w-full object-contain"
              style={blur ? { filter: 'blur(6px)', opacity: 0.6 } : undefined}
            />
            {blur && (
              <span className="absolute inset-0 flex items-center justify-center" style={overlayStyle}>
                <span className="rounded-full border px-3 py-1 text-xs font-medium" style={overlayBadgeStyle}>
                  Blurred for shared vaults
                </span>
              </span>
            )}
          </button>
          <p className={`${CAPTION_ROW} text-[10px] uppercase tracking-widest text-muted`}>{previewCaption(summary)}</p>
        </>
      ) : state?.error ? (
        <p className={`${EMPTY_FRAME} text-muted`}>Preview unavailable for this vault yet.</p>
      ) : (
        <button type="button" className={`${EMPTY_FRAME} rounded-md border border-dashed border-slate-600 text-secondary hover:border-slate-500`} onClick={onOpen}>
          Open and save this vault to create its encrypted screenshot preview.
        </button>
      )}
    </section>
  );
}
