import { storeVaultPreviews } from '../editor/page/vaultPreviews';
import type { BoardDocument } from './boardDocument';

/**
 * Stores a capture of the board's canvas as the vault's only preview, sealed, under the dark
 * theme whatever the theme it was taken in; older previews of either theme are removed.
 * Its counts: the items, no notes, and the pictures.
 */
export async function storeBoardPreview(boardId: string, capture: Blob, saved: BoardDocument, masterKey: Uint8Array): Promise<void> {
  const bytes = new Uint8Array(await capture.arrayBuffer());
  const stats = { nodeCount: saved.cards.length, noteCount: 0, attachmentCount: saved.cards.filter((item) => item.type === 'image').length };
  await storeVaultPreviews(boardId, ['dark'], async () => ({ bytes, contentType: capture.type || 'image/webp', stats }), masterKey);
}
