import type { VaultStore } from '../../../storage/VaultStore';
import { BOARD_LABEL } from '../../vaults/vaultDrafts';
import { titleOpener } from '../../vaults/titleOpener';
import type { LinkableVault } from '../controls/VaultLinkDialog';

/**
 * The maps a node may link to: every listed vault with a title that opens and is not empty,
 * boards left out, sorted by title. A failed listing offers nothing.
 */
export async function loadLinkableVaults(store: Pick<VaultStore, 'listVaults'>, masterKey: Uint8Array): Promise<LinkableVault[]> {
  try {
    const [records, open] = await Promise.all([store.listVaults(), titleOpener(masterKey)]);
    const opened = await Promise.all(
      records
        .filter((record) => !record.vault_labels?.includes(BOARD_LABEL))
        .map(async (record) => ({ id: record.id, title: await open(record.title_encrypted).catch(() => '') })),
    );
    return opened.filter((vault) => vault.title !== '').sort((a, b) => a.title.localeCompare(b.title));
  } catch {
    return [];
  }
}
