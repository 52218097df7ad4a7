import { memo, useEffect, useState } from 'react';
import { AddLabelInput } from './AddLabelInput';
import { LABEL_PICKER_START, LabelChip, libraryColorOf } from './LabelChip';
import { VaultPreviewPanel } from './VaultPreviewPanel';
import { VaultActionButtons } from './VaultActionButtons';
import { vaultIconClass } from './vaultIcons';
import { VaultRenameField } from './VaultRenameField';
import { sameCardInputs, type VaultCardProps } from './vaultCardProps';
import { vaultBadges, vaultStatsLine } from './vaultCardText';
import { draftsDiffer, isReservedLabel, vaultCardFlags } from './vaultDrafts';
import { formatUpdatedDate } from './vaultRows';

const ACTION = 'rounded p-1.5 text-secondary hover:bg-surface-2 hover:text-primary disabled:opacity-40';
const FIELD_LABEL = 'text-xs font-medium text-secondary';

/** One vault in the grid: title, badges and storage line, actions, its preview, and its settings drafts. */
export const VaultCard = memo(function VaultCard(props: VaultCardProps) {
  const { map, usage, isLocalMode, renamingId, renameValue, renaming, userLabels, activeShareCount } = props;
  const flags = vaultCardFlags(map, activeShareCount);
  const unsaved = draftsDiffer(map, isLocalMode);
  const title = map.title;
  const [note, setNote] = useState(map.draftNote);
  // A saved or reloaded note replaces what the field shows.
  useEffect(() => setNote(map.draftNote), [map.draftNote]);

  return (
    // Paint containment lets the browser keep each drawn card's painting while cards come and go
    // around it; the card clips its content already, so nothing drawn outside it is lost.
    <article
      className="vault-card flex flex-col overflow-hidden rounded-xl border-2 bg-surface-1 [contain:paint]"
      style={{ borderColor: map.draftColor }}
      data-vault-id={map.id}
    >
      <div className="h-1 shrink-0" style={{ backgroundColor: map.draftColor }} />
      <div className="flex flex-col gap-3 p-4">
        {renamingId === map.id ? (
          <VaultRenameField
            id={map.id}
            value={renameValue}
            renaming={renaming}
            labels={{ confirm: 'OK', busy: '...', cancel: 'Cancel' }}
            onChange={props.onRenameValueChange}
            onConfirm={props.onRenameConfirm}
            onCancel={props.onRenameCancel}
          />
        ) : (
          <button type="button" className="vault-title flex min-w-0 flex-col items-start gap-1 text-left" onClick={() => props.onNavigate(flags.path)}>
            <span className="max-w-full truncate text-lg font-semibold text-primary hover:text-accent">{title ?? <i>Decrypting...</i>}</span>
            <span className="text-xs text-muted">Updated {formatUpdatedDate(map.updated_at)}</span>
            {vaultBadges(map, flags, activeShareCount).map((badge) => (
              <span key={badge} className="rounded-full border border-accent px-2 py-0.5 text-xs text-accent">
                {badge}
              </span>
            ))}
            <span className="text-xs text-secondary">{vaultStatsLine(map, usage, isLocalMode)}</span>
          </button>
        )}
        <div data-tour="vault-actions" className="flex flex-wrap gap-1">
          <VaultActionButtons
            map={map}
            sharing={!isLocalMode && !flags.isBoard}
            buttonClassName={ACTION}
            onStartRename={props.onStartRename}
            onOpenShares={props.onOpenShares}
            onOpenHistory={props.onOpenHistory}
          />
          {unsaved && (
            <button
              type="button"
              className={`${ACTION} ${vaultIconClass('save')}`}
              title="Save settings"
              aria-label="Save settings"
              disabled={map.metaSaving}
              onClick={() => props.onSaveMeta(map)}
            />
          )}
          <button
            type="button"
            className={`rounded p-1.5 text-red-400 hover:bg-surface-2 disabled:opacity-40 ${vaultIconClass('trash')}`}
            title="Delete vault"
            aria-label="Delete vault"
            onClick={() => props.onDeleteRequest(map.id, title)}
          />
        </div>
        <VaultPreviewPanel
          title={title}
          state={props.previewState}
          blur={flags.blurPreview}
          panelStyle={props.previewPanelStyle}
          overlayStyle={props.previewOverlayStyle}
          overlayBadgeStyle={props.previewOverlayBadgeStyle}
          onOpen={() => props.onNavigate(flags.path)}
        />
        <div data-tour="vault-details" className="flex flex-col gap-2">
          <div className="flex flex-wrap items-center gap-4">
            <label className="flex items-center gap-2">
              <span className={FIELD_LABEL}>Card color</span>
              <input type="color" title="Vault card color" className="h-6 w-8 cursor-pointer rounded" value={map.draftColor} onChange={(event) => props.onSetDraftColor(map.id, event.target.value)} />
            </label>
            {!isLocalMode && (
              <label className="flex items-center gap-2">
                <span className={FIELD_LABEL}>Max versions kept</span>
                <input
                  type="number"
                  min={1}
                  step={1}
                  className="w-20 rounded border border-slate-700 bg-surface-2 px-2 py-0.5 text-sm text-primary"
                  value={map.draftMaxVersions}
                  onChange={(event) => props.onSetDraftMaxVersions(map.id, event.target.valueAsNumber)}
                />
              </label>
            )}
          </div>
          <label className="flex flex-col gap-1">
            <span className={FIELD_LABEL}>Vault note</span>
            <textarea
              rows={3}
              className="rounded border border-slate-700 bg-surface-2 px-2 py-1 text-sm text-primary"
              placeholder="Optional note for this vault"
              value={note}
              onChange={(event) => setNote(event.target.value)}
              onBlur={() => props.onSetDraftNote(map.id, note)}
            />
          </label>
          <div className="flex flex-col gap-1">
            <span className={FIELD_LABEL}>Vault labels</span>
            <div className="flex flex-wrap items-center gap-1">
              {map.draftLabels.filter((label) => !isReservedLabel(label)).map((label) => {
                const color = libraryColorOf(userLabels, label);
                return (
                  <LabelChip key={label} name={label} color={color}>
                    <label className="relative h-2.5 w-2.5 cursor-pointer rounded-full border border-white/50" title="Change label color" style={{ backgroundColor: color ?? 'var(--accent)' }}>
                      <input
                        type="color"
                        className="absolute inset-0 h-full w-full cursor-pointer opacity-0"
                        aria-label={`Change color of ${label}`}
                        value={color ?? LABEL_PICKER_START}
                        onChange={(event) => props.onUpdateUserLabelColor(label, event.target.value)}
                      />
                    </label>
                    <button
                      type="button"
                      className="leading-none text-secondary hover:text-primary"
                      aria-label={`Remove label ${label}`}
                      onClick={() => props.onSetDraftLabels(map.id, map.draftLabels.filter((kept) => kept !== label))}
                    >
                      ×
                    </button>
                  </LabelChip>
                );
              })}
              <AddLabelInput
                draftLabels={map.draftLabels}
                onAdd={(name, color) => {
                  props.onAddUserLabel(name, color);
                  props.onSetDraftLabels(map.id, [...map.draftLabels, name]);
                }}
              />
            </div>
          </div>
        </div>
        {unsaved && <p className="text-xs font-medium text-amber-500">Unsaved settings</p>}
      </div>
    </article>
  );
}, sameCardInputs);
