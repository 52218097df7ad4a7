import { useRef, type CSSProperties, type ReactNode } from 'react';
import { ColourPicker } from './ColourPicker';
import { DateRangeDialog } from './DateRangeDialog';
import { IconPicker } from './IconPicker';
import { useClickOutside } from './useClickOutside';
import { VaultLinkDialog, type LinkableVault } from './VaultLinkDialog';

export type ChoosingPanel = 'colour' | 'icons' | 'dates' | 'vaultLink';

/** What the vault-link dialog needs; absent when the page offers no vault links. */
export interface VaultLinkChoice {
  /** Opens the dialog for the selected node, asking the page for the vaults first. */
  onOpen: () => void;
  currentVaultId: string;
  vaults: readonly LinkableVault[];
  loading: boolean;
  onPick: (vault: LinkableVault) => void;
  onRemove: () => void;
}

export interface ChoosingButtonsProps {
  /** The selected node's colour, icons, dates and vault link. */
  colour: string | null;
  icons: readonly string[];
  startDate: string | null;
  endDate: string | null;
  linkedVault: { id: string; label: string } | null;
  open: ReadonlySet<ChoosingPanel>;
  onToggle: (panel: ChoosingPanel, open?: boolean) => void;
  onColour: (colour: string | null) => void;
  onIcon: (name: string | null) => void;
  onDates: (start: string | null, end: string | null) => void;
  vaultLink?: VaultLinkChoice;
  showToast: (text: string) => void;
  buttonClassName: string;
}

/** A toolbar button with its popover below it; a press outside both closes the popover. */
function Popover({ open, onClose, children }: { open: boolean; onClose: () => void; children: [ReactNode, ReactNode] }) {
  const anchor = useRef<HTMLSpanElement>(null);
  useClickOutside(open, anchor, onClose);
  return (
    <span ref={anchor} className="relative">
      {children[0]}
      {open && <div className="absolute right-0 top-full z-30 mt-1">{children[1]}</div>}
    </span>
  );
}

/** The toolbar's colour, icon, date and vault-link buttons and the controls they open. */
export function ChoosingButtons(props: ChoosingButtonsProps) {
  const { open, onToggle, buttonClassName } = props;
  const button = (label: string, title: string, onClick: () => void, extra: { style?: CSSProperties; active?: boolean } = {}) => (
    <button
      type="button"
      className={`mm-btn ${buttonClassName}${extra.active ? ' active' : ''}`}
      data-label={label}
      title={title}
      aria-pressed={extra.active}
      style={extra.style}
      onClick={onClick}
    >
      {label}
    </button>
  );
  const linked = props.linkedVault;
  return (
    <>
      <Popover open={open.has('colour')} onClose={() => onToggle('colour', false)}>
        {button('Colour', 'Color (F4)', () => onToggle('colour'), { style: props.colour ? { background: props.colour } : undefined })}
        <ColourPicker
          open
          currentColour={props.colour}
          onSelect={(colour) => {
            props.onColour(colour);
            onToggle('colour', false);
          }}
          onClose={() => onToggle('colour', false)}
          showToast={props.showToast}
        />
      </Popover>
      <Popover open={open.has('icons')} onClose={() => onToggle('icons', false)}>
        {button('Icons', 'Icons (I)', () => onToggle('icons'))}
        <IconPicker open currentIcons={props.icons} onSelect={props.onIcon} onClose={() => onToggle('icons', false)} showToast={props.showToast} />
      </Popover>
      {/* The dialogs close only through their own controls. */}
      {button('Dates', 'Dates (D)', () => onToggle('dates', true))}
      {props.vaultLink &&
        button(
          'Link',
          linked ? `Linked to ${linked.label || linked.id} (Ctrl+K)` : 'Link this node to another vault (Ctrl+K)',
          props.vaultLink.onOpen,
          { active: linked !== null },
        )}
      <DateRangeDialog
        open={open.has('dates')}
        start={props.startDate}
        end={props.endDate}
        onSave={props.onDates}
        onClose={() => onToggle('dates', false)}
      />
      {props.vaultLink && (
        <VaultLinkDialog
          open={open.has('vaultLink')}
          currentVaultId={props.vaultLink.currentVaultId}
          vaults={props.vaultLink.vaults}
          loading={props.vaultLink.loading}
          linkedVaultId={linked?.id ?? null}
          onPick={props.vaultLink.onPick}
          onRemove={props.vaultLink.onRemove}
          onClose={() => onToggle('vaultLink', false)}
        />
      )}
    </>
  );
}
