// @vitest-environment jsdom
import { cleanup, fireEvent, render, screen, waitFor } from '@testing-library/react';
import { DESKTOP_BRIDGE_NAME } from '../../app/platform';
import { LocalStorageFolderPanel } from './LocalStorageFolderPanel';

const bridgeHost = window as unknown as Record<string, unknown>;

afterEach(() => {
  cleanup();
  delete bridgeHost[DESKTOP_BRIDGE_NAME];
});

/** A shell whose answers the test chooses; every call is written down. */
function fakeShell(answers: Record<string, (payload: unknown) => unknown>) {
  const calls: Array<[string, unknown]> = [];
  bridgeHost[DESKTOP_BRIDGE_NAME] = {
    invoke: async (command: string, payload: unknown) => {
      calls.push([command, payload]);
      const answer = answers[command];
      if (!answer) throw `no answer for ${command}`;
      return answer(payload);
    },
  };
  return calls;
}

const DEFAULT_DIR = { path: '/home/u/.local/share/q/local', is_override: false };

describe('local storage folder panel', () => {
  it('shows the active folder, sets a trimmed path, goes back to the default and reloads the list each time', async () => {
    const calls = fakeShell({
      get_local_storage_dir: () => DEFAULT_DIR,
      is_wsl_environment: () => false,
      set_local_storage_dir: (payload) => ({ path: (payload as { path: string }).path, is_override: true }),
      reset_local_storage_dir: () => DEFAULT_DIR,
    });
    const onChanged = vi.fn();
    render(<LocalStorageFolderPanel onChanged={onChanged} />);
    expect(await screen.findByText(`Active folder: ${DEFAULT_DIR.path} (default)`)).toBeTruthy();
    expect(screen.getByRole('button', { name: 'Browse...' }).getAttribute('title')).toBe('Browse folders');

    fireEvent.change(screen.getByPlaceholderText('/path/to/quorrelstead-local'), { target: { value: '  /data/vaults ' } });
    fireEvent.click(screen.getByRole('button', { name: 'Set folder' }));
    expect(await screen.findByText('Active folder: /data/vaults (custom)')).toBeTruthy();
    fireEvent.click(screen.getByRole('button', { name: 'Use default' }));
    expect(await screen.findByText(`Active folder: ${DEFAULT_DIR.path} (default)`)).toBeTruthy();

    expect(calls.filter(([command]) => command.endsWith('_local_storage_dir') && !command.startsWith('get'))).toEqual([
      ['set_local_storage_dir', { path: '/data/vaults' }],
      ['reset_local_storage_dir', undefined],
    ]);
    expect(onChanged).toHaveBeenCalledTimes(2);
  });

  it('under WSL the browse button is off with its reason and the note shows; a refused folder shows the shell text', async () => {
    fakeShell({
      get_local_storage_dir: () => DEFAULT_DIR,
      is_wsl_environment: () => true,
      set_local_storage_dir: () => {
        throw 'Storage folder path must be absolute';
      },
    });
    const onChanged = vi.fn();
    render(<LocalStorageFolderPanel onChanged={onChanged} />);
    const browse = screen.getByRole('button', { name: 'Browse...' });
    await waitFor(() => expect((browse as HTMLButtonElement).disabled).toBe(true));
    expect(browse.getAttribute('title')).toBe('Browse dialog is disabled in WSL for stability. Paste path manually.');
    expect(screen.getByText(/^WSL mode detected: folder browse popup is disabled for stability\. Paste a path manually, e\.g\. /)).toBeTruthy();

    fireEvent.change(screen.getByPlaceholderText('/path/to/quorrelstead-local'), { target: { value: 'relative/path' } });
    fireEvent.click(screen.getByRole('button', { name: 'Set folder' }));
    expect((await screen.findByRole('alert')).textContent).toBe('Storage folder path must be absolute');
    expect(onChanged).not.toHaveBeenCalled();
  });

  it('a blank field cannot be set, and a shell without the WSL answer counts as no WSL', async () => {
    fakeShell({ get_local_storage_dir: () => ({ path: '', is_override: false }) });
    render(<LocalStorageFolderPanel onChanged={() => undefined} />);
    await screen.findByText('Active folder: (default)', { exact: false });
    expect((screen.getByRole('button', { name: 'Set folder' }) as HTMLButtonElement).disabled).toBe(true);
    expect((screen.getByRole('button', { name: 'Browse...' }) as HTMLButtonElement).disabled).toBe(false);
  });
});
