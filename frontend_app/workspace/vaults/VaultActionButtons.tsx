import type { VaultTableRowProps } from './vaultCardProps';
import type { VaultListItem } from './vaultDrafts';
import { vaultIconClass } from './vaultIcons';

interface VaultActionButtonsProps extends Pick<VaultTableRowProps, 'onStartRename' | 'onOpenShares' | 'onOpenHistory'> {
  map: VaultListItem;
  /** Share exports and versions exist for service maps only, never for boards or local vaults. */
  sharing: boolean;
  buttonClassName: string;
}

/** Rename, Share exports and Version history: the actions the card and the table row share. */
export function VaultActionButtons({ map, sharing, buttonClassName, onStartRename, onOpenShares, onOpenHistory }: VaultActionButtonsProps) {
  return (
    <>
      <button type="button" className={`${buttonClassName} ${vaultIconClass('pencil')}`} title="Rename vault" aria-label="Rename vault" onClick={() => onStartRename(map)} />
      {sharing && (
        <>
          <button type="button" className={`${buttonClassName} ${vaultIconClass('share')}`} title="Share exports" aria-label="Share exports" onClick={() => onOpenShares(map.id)} />
          <button type="button" className={`${buttonClassName} ${vaultIconClass('history')}`} title="Version history" aria-label="Version history" onClick={() => onOpenHistory(map.id)} />
        </>
      )}
    </>
  );
}
