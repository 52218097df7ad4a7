import { memo, useState } from 'react';
import { createPortal } from 'react-dom';
import { LabelChip, libraryColorOf } from './LabelChip';
import { VaultActionButtons } from './VaultActionButtons';
import { vaultIconClass } from './vaultIcons';
import { VaultRenameField } from './VaultRenameField';
import { sameRowInputs, type UserLabel, type VaultTableRowProps } from './vaultCardProps';
import { nodeCountText } from './vaultCardText';
import { TABLE_CELLS, TABLE_ROW } from './vaultTableColumns';
import { vaultCardFlags, withoutReservedLabels } from './vaultDrafts';
import { formatUpdatedDate } from './vaultRows';

const ACTION = 'rounded p-1 text-secondary hover:bg-surface-2 hover:text-primary';
const MAX_ROW_CHIPS = 6;

function LabelChips({ labels, userLabels }: { labels: string[]; userLabels: readonly UserLabel[] }) {
  return labels.map((label) => <LabelChip key={label} name={label} color={libraryColorOf(userLabels, label)} />);
}

/** One vault in the table: colour, thumbnail, name with labels (and a hover card), date, counts, actions. */
export const VaultTableRow = memo(function VaultTableRow(props: VaultTableRowProps) {
  const { map, usage, isLocalMode, renamingId, userLabels, activeShareCount, previewState } = props;
  const [hoverAt, setHoverAt] = useState<{ left: number; top: number } | null>(null);
  const flags = vaultCardFlags(map, activeShareCount);
  const labels = withoutReservedLabels(map.draftLabels);
  const summary = previewState?.summary;
  const name = map.title ?? 'vault';
  const renamingThis = renamingId === map.id;
  const versions = usage?.version_count ?? 0;
  const hasHoverCard = labels.length > 0 || map.draftNote !== '';
  const showHoverCard = hoverAt !== null && !renamingThis && hasHoverCard;

  return (
    // Paint containment bounds what a row paints to its own box, so the browser reuses each drawn
    // row's painting while the page scrolls and rows come and go; without it every drawn row is
    // painted afresh in each frame that adds one. Positioned for the same reason.
    <div role="row" className={`vault-row relative [contain:paint] ${TABLE_ROW} border-b border-slate-800`} data-vault-id={map.id}>
      <div role="cell" className={`${TABLE_CELLS.strip} self-stretch rounded sm:h-12 sm:self-auto`} style={{ backgroundColor: map.draftColor }} />
      <div role="cell" className={`${TABLE_CELLS.preview} px-2 py-1`}>
        {/* The picture rounds its own corners; only a blurred one, which spreads, is clipped. Each
            clip is one more piece for every scrolling frame to lay into layers. */}
        <button type="button" title={`Open ${name}`} className={`block rounded ${flags.blurPreview ? 'overflow-hidden' : ''}`} onClick={() => props.onNavigate(flags.path)}>
          {summary ? (
            <img
              src={summary.image_data_url}
              alt=""
              loading="lazy"
              decoding="async"
              className="h-[46px] w-20 rounded object-cover"
              style={flags.blurPreview ? { filter: 'blur(3px)', opacity: 0.5 } : undefined}
            />
          ) : (
            <span className="flex h-[46px] w-20 items-center justify-center rounded border" style={{ backgroundColor: `${map.draftColor}1a`, borderColor: `${map.draftColor}44` }}>
              <span className="h-2 w-2 rounded-full" style={{ backgroundColor: map.draftColor }} />
            </span>
          )}
        </button>
      </div>
      <div
        role="cell"
        className={`${TABLE_CELLS.name} px-2 py-1`}
        onMouseEnter={(event) => {
          // Rows slide under a still pointer while the list scrolls: only a row with a card to show redraws.
          if (!hasHoverCard) return;
          const cell = event.currentTarget.getBoundingClientRect();
          setHoverAt({ left: cell.left + window.scrollX, top: cell.top + window.scrollY });
        }}
        onMouseLeave={() => setHoverAt(null)}
      >
        {renamingThis ? (
          <VaultRenameField
            id={map.id}
            value={props.renameValue}
            renaming={props.renaming}
            labels={{ confirm: 'OK', busy: '…', cancel: '✕' }}
            onChange={props.onRenameValueChange}
            onConfirm={props.onRenameConfirm}
            onCancel={props.onRenameCancel}
          />
        ) : (
          <button type="button" className="vault-title flex w-full min-w-0 flex-col items-start gap-1 text-left" onClick={() => props.onNavigate(flags.path)}>
            <span className="max-w-full truncate font-medium text-primary hover:text-accent">{map.title ?? 'Decrypting…'}</span>
            {labels.length > 0 && (
              // Chips stay within the cell and shorten themselves, so the cell needs no clip.
              <span className="flex max-w-full flex-wrap gap-1">
                <LabelChips labels={labels.slice(0, MAX_ROW_CHIPS)} userLabels={userLabels} />
              </span>
            )}
          </button>
        )}
        {showHoverCard &&
          createPortal(
            <div
              role="tooltip"
              className="pointer-events-none absolute z-40 w-72 max-w-[85vw] -translate-y-[calc(100%+8px)] rounded-lg border border-slate-700 bg-surface-1 p-3 text-sm shadow-xl"
              style={{ left: hoverAt.left, top: hoverAt.top }}
            >
              {labels.length > 0 && (
                <>
                  <p className="mb-1 text-xs font-medium text-secondary">Labels</p>
                  <div className="mb-2 flex flex-wrap gap-1">
                    <LabelChips labels={labels} userLabels={userLabels} />
                  </div>
                </>
              )}
              {map.draftNote !== '' && (
                <>
                  <p className="mb-1 text-xs font-medium text-secondary">Note</p>
                  <p className="whitespace-pre-wrap break-words text-primary">{map.draftNote}</p>
                </>
              )}
            </div>,
            document.body,
          )}
      </div>
      <div role="cell" className={`${TABLE_CELLS.updated} whitespace-nowrap px-2 py-1 text-xs text-secondary`}>
        {formatUpdatedDate(map.updated_at)}
      </div>
      <div role="cell" className={`${TABLE_CELLS.stats} whitespace-nowrap px-2 py-1 text-xs text-secondary`}>
        {summary ? nodeCountText(summary) : '—'}
        {!isLocalMode && versions > 0 && ` · ${versions} ver`}
      </div>
      <div role="cell" data-tour="vault-actions" className={`${TABLE_CELLS.actions} flex flex-wrap gap-0.5 px-2 py-1 sm:justify-end`}>
        <button type="button" className={`${ACTION} ${vaultIconClass('open')}`} title="Open vault" aria-label="Open vault" onClick={() => props.onNavigate(flags.path)} />
        <VaultActionButtons
          map={map}
          sharing={!isLocalMode && !flags.isBoard}
          buttonClassName={ACTION}
          onStartRename={props.onStartRename}
          onOpenShares={props.onOpenShares}
          onOpenHistory={props.onOpenHistory}
        />
        <button
          type="button"
          className={`rounded p-1 text-red-400 hover:bg-surface-2 ${vaultIconClass('trash')}`}
          title="Delete vault"
          aria-label="Delete vault"
          onClick={() => props.onDeleteRequest(map.id, map.title)}
        />
      </div>
    </div>
  );
}, sameRowInputs);
