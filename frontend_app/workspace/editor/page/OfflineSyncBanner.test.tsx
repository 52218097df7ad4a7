// @vitest-environment jsdom
import 'fake-indexeddb/auto';
import { IDBFactory } from 'fake-indexeddb';
import { act, cleanup, fireEvent, render, screen } from '@testing-library/react';
import { afterEach, beforeEach, describe, expect, it, vi } from 'vitest';
import { OfflineSyncStore } from '../../../storage/offline/OfflineSyncStore';
import { OfflineVaultCache } from '../../../storage/offline/OfflineVaultCache';
import type { SyncStatus } from '../../../storage/offline/syncStatus';
import { FakeVaultService, savedBytes, savedRecord } from '../../../storage/offline/testing/fakeVaultService';
import { ServerVaultStore } from '../../../storage/ServerVaultStore';
import { OfflineSyncBanner, SyncedNotice } from './OfflineSyncBanner';
import { useOfflineSync, type OfflineSync } from './useOfflineSync';

afterEach(cleanup);

function sync(online: boolean, status: Partial<SyncStatus>): OfflineSync {
  return {
    online,
    status: { state: 'idle', pendingCount: 0, lastSyncedAt: null, ...status },
    syncedNotice: false,
    retry: vi.fn(),
    keepOfflineEdits: vi.fn(),
    keepServerVersion: vi.fn(),
  };
}

describe('OfflineSyncBanner', () => {
  it.each([
    ['offline, nothing pending', false, {}, 'offline', 'Offline'],
    ['offline, one pending', false, { pendingCount: 1 }, 'offline', 'Offline — 1 unsaved changeChanges are saved locally and will sync when you reconnect.'],
    ['offline, two pending', false, { pendingCount: 2 }, 'offline', 'Offline — 2 unsaved changesChanges are saved locally and will sync when you reconnect.'],
    ['offline while a conflict waits', false, { state: 'conflict', conflictVaultId: 'v1' }, 'offline', 'Offline'],
    ['syncing, nothing counted', true, { state: 'syncing' }, 'info', 'Syncing…'],
    ['syncing three', true, { state: 'syncing', pendingCount: 3 }, 'info', 'Syncing 3 changes…'],
    ['idle with one pending', true, { pendingCount: 1 }, 'info', '1 change uploading…'],
    ['failed', true, { state: 'error', pendingCount: 2 }, 'error', 'Sync failed — some changes could not be uploaded.Retry'],
    [
      'conflict',
      true,
      { state: 'conflict', pendingCount: 2, conflictVaultId: 'v1' },
      'conflict',
      'Server has newer changes. Which version do you want to keep?My offline editsServer version',
    ],
  ] as const)('%s', (_name, online, status, kind, text) => {
    render(<OfflineSyncBanner sync={sync(online, status)} />);
    const banner = screen.getByRole('status');
    expect(banner.getAttribute('aria-live')).toBe('polite');
    expect(banner.className).toContain(`mm-offline-banner--${kind}`);
    expect(banner.textContent).toBe(text);
  });

  it.each([
    ['online and idle', true, {}],
    ['a conflict without a vault', true, { state: 'conflict' }],
  ] as const)('is not shown when %s', (_name, online, status) => {
    const { container } = render(<OfflineSyncBanner sync={sync(online, status)} />);
    expect(container.innerHTML).toBe('');
  });

  it('buttons reach the store for the conflicting vault, and Retry drains again', () => {
    const conflict = sync(true, { state: 'conflict', conflictVaultId: 'v9' });
    render(<OfflineSyncBanner sync={conflict} />);
    fireEvent.click(screen.getByRole('button', { name: 'My offline edits' }));
    fireEvent.click(screen.getByRole('button', { name: 'Server version' }));
    expect(conflict.keepOfflineEdits).toHaveBeenCalledWith('v9');
    expect(conflict.keepServerVersion).toHaveBeenCalledWith('v9');
    cleanup();

    const failed = sync(true, { state: 'error', pendingCount: 1 });
    render(<OfflineSyncBanner sync={failed} />);
    fireEvent.click(screen.getByRole('button', { name: 'Retry' }));
    expect(failed.retry).toHaveBeenCalledTimes(1);
  });
});

function Page({ store, onServerVersionKept = () => undefined }: { store: ServerVaultStore | OfflineSyncStore; onServerVersionKept?: (id: string) => void }) {
  const offline = useOfflineSync(store, onServerVersionKept);
  if (!offline) return <p>service only</p>;
  return (
    <>
      <OfflineSyncBanner sync={offline} />
      {offline.syncedNotice && <SyncedNotice />}
    </>
  );
}

describe('useOfflineSync', () => {
  let online: boolean;
  let service: FakeVaultService;
  let store: OfflineSyncStore;

  beforeEach(() => {
    online = true;
    vi.spyOn(navigator, 'onLine', 'get').mockImplementation(() => online);
    service = new FakeVaultService();
    service.addVault('v1', 1);
    const cache = new OfflineVaultCache({ accountOf: () => 'alice', factory: new IDBFactory() });
    store = new OfflineSyncStore({ service, cache });
  });
  afterEach(() => vi.restoreAllMocks());

  function setNetwork(up: boolean) {
    online = up;
    act(() => {
      window.dispatchEvent(new Event(up ? 'online' : 'offline'));
    });
  }

  async function saveTwice() {
    for (const n of [2, 3]) {
      await act(async () => {
        await store.updateVault('v1', savedRecord(n));
        await store.uploadBlob('v1', savedBytes(n));
      });
    }
  }

  it('shows nothing of itself for the service back end', () => {
    render(<Page store={new ServerVaultStore()} />);
    expect(screen.getByText('service only')).toBeTruthy();
  });

  it('going offline shows the pending saves, and coming back drains them and says so', async () => {
    await act(async () => {
      await store.getVault('v1');
      await store.downloadBlob('v1');
    });
    render(<Page store={store} />);
    setNetwork(false);
    await saveTwice();
    expect(screen.getByRole('status').textContent).toContain('Offline — 2 unsaved changes');

    setNetwork(true);
    expect(await screen.findByText('All changes synced')).toBeTruthy();
    expect(service.current('v1').save).toBe(3);
    expect(screen.queryByText(/Offline/)).toBeNull();
  });

  it('drains once when the page opens online', async () => {
    online = false;
    await saveTwice();
    online = true;
    render(<Page store={store} />);
    expect(await screen.findByText('All changes synced')).toBeTruthy();
    expect(service.calls.filter((call) => call === 'uploadBlob v1')).toHaveLength(1);
  });

  it('keeping the server version drops the offline edits, then lets the page reload the vault', async () => {
    await act(async () => {
      await store.getVault('v1');
      await store.downloadBlob('v1');
    });
    online = false;
    await saveTwice();
    service.saveElsewhere('v1', 8);
    online = true;
    const reloaded = vi.fn();
    render(<Page store={store} onServerVersionKept={reloaded} />);
    const keepServer = await screen.findByRole('button', { name: 'Server version' });
    await act(async () => {
      fireEvent.click(keepServer);
      await vi.waitFor(() => expect(reloaded).toHaveBeenCalledWith('v1'));
    });
    expect(service.current('v1').save).toBe(8);
    expect(screen.queryByRole('button', { name: 'Server version' })).toBeNull();
  });
});
