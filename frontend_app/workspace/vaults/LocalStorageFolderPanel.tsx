import { useEffect, useState } from 'react';
import { invoke } from '../../app/desktop/shellApi';

interface LocalStorageDir {
  path: string;
  is_override: boolean;
}

const WSL_EXAMPLE_PATH = '/home/<you>/quorrelstead-local';
const errorText = (err: unknown) => (typeof err === 'string' ? err : err instanceof Error ? err.message : String(err));

/** Where the local profile keeps its vault files, and the way to move them when the default is not writable. */
export function LocalStorageFolderPanel({ onChanged }: { onChanged: () => void }) {
  const [active, setActive] = useState<LocalStorageDir | null>(null);
  const [field, setField] = useState('');
  const [wsl, setWsl] = useState(false);
  const [busy, setBusy] = useState(false);
  const [error, setError] = useState('');

  useEffect(() => {
    let current = true;
    void (async () => {
      try {
        const dir = await invoke<LocalStorageDir>('get_local_storage_dir');
        if (!current) return;
        setActive(dir);
        setField(dir.path);
      } catch (err) {
        if (current) setError(errorText(err));
      }
    })();
    void (async () => {
      // A shell that cannot tell counts as no WSL.
      const wslAnswer = await (async () => invoke<boolean>('is_wsl_environment'))().catch(() => false);
      if (current) setWsl(wslAnswer === true);
    })();
    return () => {
      current = false;
    };
  }, []);

  const apply = async (command: () => Promise<LocalStorageDir>) => {
    setBusy(true);
    setError('');
    try {
      const dir = await command();
      setActive(dir);
      setField(dir.path);
      onChanged();
    } catch (err) {
      setError(errorText(err));
    } finally {
      setBusy(false);
    }
  };

  const browse = async () => {
    setError('');
    try {
      const picked = await invoke<string | null>('pick_local_storage_dir');
      if (picked) setField(picked);
    } catch (err) {
      setError(errorText(err));
    }
  };

  return (
    <section aria-label="Local storage folder" className="rounded-xl border border-slate-800 bg-surface-1 p-3 text-sm">
      <h2 className="font-medium text-white">Local storage folder</h2>
      <p className="mb-2 text-slate-400">
        Use a writable folder for offline vault files. Change this if vault creation fails due to permissions.
      </p>
      <div className="flex flex-wrap gap-2">
        <input
          className="min-w-0 flex-1 rounded border border-slate-700 bg-surface-2 px-2 py-1 text-white"
          placeholder="/path/to/quorrelstead-local"
          value={field}
          onChange={(event) => setField(event.target.value)}
        />
        <button
          type="button"
          className="rounded border border-slate-700 px-3 py-1 disabled:opacity-40"
          title={wsl ? 'Browse dialog is disabled in WSL for stability. Paste path manually.' : 'Browse folders'}
          disabled={wsl}
          onClick={() => void browse()}
        >
          Browse...
        </button>
        <button
          type="button"
          className="rounded bg-accent px-3 py-1 text-white disabled:opacity-40"
          disabled={busy || field.trim() === ''}
          onClick={() => void apply(() => invoke<LocalStorageDir>('set_local_storage_dir', { path: field.trim() }))}
        >
          {busy ? 'Saving...' : 'Set folder'}
        </button>
        <button
          type="button"
          className="rounded border border-slate-700 px-3 py-1 disabled:opacity-40"
          disabled={busy}
          onClick={() => void apply(() => invoke<LocalStorageDir>('reset_local_storage_dir'))}
        >
          Use default
        </button>
      </div>
      {active && (
        <p className="mt-2 text-slate-400">
          Active folder: {active.path} {active.is_override ? '(custom)' : '(default)'}
        </p>
      )}
      {error && (
        <p role="alert" className="mt-1 text-red-400">
          {error}
        </p>
      )}
      {wsl && (
        <p className="mt-1 text-amber-400">
          WSL mode detected: folder browse popup is disabled for stability. Paste a path manually, e.g. {WSL_EXAMPLE_PATH}
        </p>
      )}
    </section>
  );
}
