import { useRef, type ReactNode } from 'react';
import { ColourPicker } from './ColourPicker';
import { DateRangeDialog } from './DateRangeDialog';
import { IconPicker } from './IconPicker';
import { toggleSelector, useClickOutside } from './useClickOutside';
import { VaultLinkDialog, type LinkableVault } from './VaultLinkDialog';

export type ChoosingPanel = 'colour' | 'icons' | 'dates' | 'vaultLink';

/** What the vault-link dialog needs; absent when the page offers no vault links. */
export interface VaultLinkChoice {
  currentVaultId: string;
  vaults: readonly LinkableVault[];
  loading: boolean;
  onPick: (vault: LinkableVault) => void;
  onRemove: () => void;
}

export interface ChoosingControlsProps {
  /** The selected node's colour, icons, dates and vault link. */
  colour: string | null;
  icons: readonly string[];
  startDate: string | null;
  endDate: string | null;
  linkedVaultId: string | null;
  open: ReadonlySet<ChoosingPanel>;
  onToggle: (panel: ChoosingPanel, open?: boolean) => void;
  onColour: (colour: string | null) => void;
  onIcon: (name: string | null) => void;
  onDates: (start: string | null, end: string | null) => void;
  vaultLink?: VaultLinkChoice;
  showToast: (text: string) => void;
}

/** A picker that a press outside closes; a press on the button that toggles it is not outside. */
function Popover({ panel, open, onClose, className, children }: { panel: ChoosingPanel; open: boolean; onClose: () => void; className: string; children: ReactNode }) {
  const element = useRef<HTMLDivElement>(null);
  useClickOutside(open, element, onClose, toggleSelector(panel));
  if (!open) return null;
  return (
    <div ref={element} className={className}>
      {children}
    </div>
  );
}

/** The colour and icon pickers; the caller places them (under the toolbar, or at the bottom on a phone). */
export function ChoosingPickers(props: ChoosingControlsProps & { colourClassName: string; iconClassName: string }) {
  const { open, onToggle } = props;
  return (
    <>
      <Popover panel="colour" open={open.has('colour')} onClose={() => onToggle('colour', false)} className={props.colourClassName}>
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
      <Popover panel="icons" open={open.has('icons')} onClose={() => onToggle('icons', false)} className={props.iconClassName}>
        <IconPicker open currentIcons={props.icons} onSelect={props.onIcon} onClose={() => onToggle('icons', false)} showToast={props.showToast} />
      </Popover>
    </>
  );
}

/** The date dialog and the vault-link dialog; both close only through their own controls. */
export function ChoosingDialogs(props: ChoosingControlsProps) {
  const { open, onToggle } = props;
  return (
    <>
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
          linkedVaultId={props.linkedVaultId}
          onPick={props.vaultLink.onPick}
          onRemove={props.vaultLink.onRemove}
          onClose={() => onToggle('vaultLink', false)}
        />
      )}
    </>
  );
}
