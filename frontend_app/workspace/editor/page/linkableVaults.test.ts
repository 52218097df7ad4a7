import { describe, expect, it } from 'vitest';
import { encryptTitle, randomBytes } from '../../../crypto';
import type { VaultRecord } from '../../../storage/records';
import { loadLinkableVaults } from './linkableVaults';

const masterKey = randomBytes(32);

async function record(id: string, title: string, labels?: string[], key = masterKey): Promise<VaultRecord> {
  return {
    id,
    title_encrypted: await encryptTitle(title, key),
    vault_labels: labels,
    created_at: '2025-01-01T00:00:00Z',
    updated_at: '2025-01-01T00:00:00Z',
  } as VaultRecord;
}

describe('loadLinkableVaults', () => {
  it('keeps maps with a readable, non-empty title, sorted by title', async () => {
    const records = await Promise.all([
      record('z', 'Zoo trip'),
      record('board', 'Case wall', ['__board__']),
      record('a', 'apples'),
      record('empty', ''),
      record('foreign', 'Not mine', [], randomBytes(32)),
      record('m', 'Meetings', ['work']),
    ]);
    const vaults = await loadLinkableVaults({ listVaults: async () => records }, masterKey);
    expect(vaults).toEqual([
      { id: 'a', title: 'apples' },
      { id: 'm', title: 'Meetings' },
      { id: 'z', title: 'Zoo trip' },
    ]);
  });

  it('offers nothing when the listing fails', async () => {
    const vaults = await loadLinkableVaults({ listVaults: () => Promise.reject(new Error('offline')) }, masterKey);
    expect(vaults).toEqual([]);
  });
});
