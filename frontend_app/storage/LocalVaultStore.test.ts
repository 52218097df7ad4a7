import { afterEach, beforeEach, describe, expect, it, vi } from 'vitest';
import { DESKTOP_BRIDGE_NAME } from '../app/platform';
import { LocalVaultStore } from './LocalVaultStore';

interface Call {
  command: string;
  args: unknown;
}

/** Installs a shell bridge that records each call and answers from `answers` (or rejects with a text). */
function fakeShell(answers: Record<string, unknown> = {}) {
  const calls: Call[] = [];
  const invoke = vi.fn(async (command: string, args?: unknown) => {
    calls.push({ command, args });
    const answer = answers[command];
    if (typeof answer === 'function') return answer(args);
    return answer ?? null;
  });
  vi.stubGlobal('window', { [DESKTOP_BRIDGE_NAME]: Object.freeze({ invoke }) });
  return calls;
}

const storedEntry = {
  id: 'v1',
  title_encrypted: 'dGl0bGU=',
  eph_classical_public: 'Yw==',
  eph_pq_ciphertext: 'cA==',
  wrapped_dek: 'dw==',
  vault_color: null,
  vault_note_encrypted: 'bm90ZQ==',
  vault_sharing_mode: 'shared',
  vault_encryption_mode: 'standard',
  max_versions: 50,
  created_at: '2024-05-01T10:00:00+00:00',
  updated_at: '2024-05-02T10:00:00+00:00',
  entry_mac: 'bWFj',
};

describe('LocalVaultStore', () => {
  let store: LocalVaultStore;
  beforeEach(() => {
    store = new LocalVaultStore();
  });
  afterEach(() => {
    vi.unstubAllGlobals();
  });

  it('lists entries as service records without envelope, tag or labels', async () => {
    const { vault_sharing_mode: _dropped, ...withoutMode } = storedEntry;
    const calls = fakeShell({ list_local_vaults: [storedEntry, { ...withoutMode, id: 'v2', vault_note_encrypted: null }] });
    const listed = await store.listVaults();
    expect(calls).toEqual([{ command: 'list_local_vaults', args: undefined }]);
    expect(listed).toEqual([
      {
        id: 'v1',
        title_encrypted: 'dGl0bGU=',
        vault_note_encrypted: 'bm90ZQ==',
        vault_sharing_mode: 'shared',
        vault_encryption_mode: 'standard',
        max_versions: 50,
        created_at: '2024-05-01T10:00:00+00:00',
        updated_at: '2024-05-02T10:00:00+00:00',
      },
      {
        id: 'v2',
        title_encrypted: 'dGl0bGU=',
        vault_sharing_mode: 'private',
        vault_encryption_mode: 'standard',
        max_versions: 50,
        created_at: '2024-05-01T10:00:00+00:00',
        updated_at: '2024-05-02T10:00:00+00:00',
      },
    ]);
    expect(listed[1]).not.toHaveProperty('vault_color');
  });

  it('reads one vault with its envelope and no stored version', async () => {
    const calls = fakeShell({ get_local_vault_detail: { ...storedEntry, vault_color: '#aabbcc' } });
    const detail = await store.getVault('v1');
    expect(calls[0]).toEqual({ command: 'get_local_vault_detail', args: { id: 'v1' } });
    expect(detail).toMatchObject({ eph_classical_public: 'Yw==', eph_pq_ciphertext: 'cA==', wrapped_dek: 'dw==' });
    expect(detail.vault_color).toBe('#aabbcc');
    expect(detail.minio_version_id).toBeNull();
    expect(detail).not.toHaveProperty('total_version_count');
    expect(detail).not.toHaveProperty('entry_mac');
  });

  it("creates a vault under the shell's new id", async () => {
    const calls = fakeShell({ save_local_vault: 'new-id' });
    const created = await store.createVault({
      title_encrypted: 't',
      eph_classical_public: 'c',
      eph_pq_ciphertext: 'p',
      wrapped_dek: 'w',
    });
    expect(calls[0]).toEqual({
      command: 'save_local_vault',
      args: { titleEncrypted: 't', ephClassicalPublic: 'c', ephPqCiphertext: 'p', wrappedDek: 'w' },
    });
    expect(created).toEqual({ id: 'new-id', minio_object_key: 'new-id', upload_url: '' });
  });

  it('sends blobs as arrays of byte values and reads them back as bytes', async () => {
    let saved: unknown;
    const calls = fakeShell({
      save_local_vault_blob: (args: { blob: number[] }) => {
        saved = args.blob;
        return null;
      },
      get_local_vault_blob: () => saved,
    });
    await store.uploadBlob('v1', new Uint8Array([0, 127, 255]));
    expect(calls[0]).toEqual({ command: 'save_local_vault_blob', args: { id: 'v1', blob: [0, 127, 255] } });
    const read = await store.downloadBlob('v1');
    expect(read).toBeInstanceOf(Uint8Array);
    expect(Array.from(read)).toEqual([0, 127, 255]);
  });

  it('updates the envelope with the keys given and metadata with nulls for the rest', async () => {
    const calls = fakeShell();
    await store.updateVault('v1', { title_encrypted: 't', eph_classical_public: 'c', eph_pq_ciphertext: 'p', wrapped_dek: 'w' });
    await store.updateMeta('v1', { vault_note_encrypted: 'bg==', max_versions: 0, vault_labels: ['work'] });
    await store.deleteVault('v1');
    expect(calls).toEqual([
      {
        command: 'update_local_vault_meta',
        args: { id: 'v1', titleEncrypted: 't', ephClassicalPublic: 'c', ephPqCiphertext: 'p', wrappedDek: 'w' },
      },
      {
        command: 'update_local_vault_meta',
        args: {
          id: 'v1',
          vaultColor: null,
          vaultNoteEncrypted: 'bg==',
          vaultSharingMode: null,
          vaultEncryptionMode: null,
          maxVersions: 0,
          titleEncrypted: null,
        },
      },
      { command: 'delete_local_vault', args: { id: 'v1' } },
    ]);
  });

  it('hands the storage summary on as it comes', async () => {
    const summary = { vaults: [{ id: 'v1', title_encrypted: 't', version_count: 1, total_bytes: 3 }], total_bytes: 99 };
    fakeShell({ get_local_storage_summary: summary });
    expect(await store.getStorage()).toEqual(summary);
  });

  it("fails with the shell's error text unchanged", async () => {
    vi.stubGlobal('window', {
      [DESKTOP_BRIDGE_NAME]: { invoke: () => Promise.reject('Not found: vault nope') },
    });
    await expect(store.getVault('nope')).rejects.toBe('Not found: vault nope');
  });

  it('fails in a browser, where there is no shell', async () => {
    vi.stubGlobal('window', {});
    await expect(store.listVaults()).rejects.toThrow();
  });
});
