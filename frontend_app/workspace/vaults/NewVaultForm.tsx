import { useState, type ReactNode } from 'react';
import { useNavigate } from '../../app/routing/router';
import { useAuthStore, type SessionKeys } from '../../app/stores/authStore';

/**
 * One "new vault" form of the vault list: whether it is open, the typed name, the creation under
 * way and its failure. `storeNew` stores the vault and answers its id; the page then opens `routeOf(id)`.
 */
export function useNewVaultForm(storeNew: (keys: SessionKeys, name: string) => Promise<string>, routeOf: (id: string) => string) {
  const navigate = useNavigate();
  const [open, setOpen] = useState(false);
  const [name, setName] = useState('');
  const [creating, setCreating] = useState(false);
  const [error, setError] = useState('');

  const create = async () => {
    const keys = useAuthStore.getState().sessionKeys;
    const trimmed = name.trim();
    if (!keys || !trimmed) return;
    setCreating(true);
    setError('');
    try {
      const id = await storeNew(keys, trimmed);
      setName('');
      setOpen(false);
      navigate(routeOf(id));
    } catch (err) {
      setError(err instanceof Error && err.message ? err.message : 'Create failed');
    } finally {
      setCreating(false);
    }
  };

  const cancel = () => {
    setOpen(false);
    setError('');
  };

  return { open, show: () => setOpen(true), name, setName, creating, error, create, cancel };
}

/** The inline form of `useNewVaultForm`: Enter or the create button stores the vault; `failure` shows the error. */
export function NewVaultForm({
  form,
  heading,
  placeholder,
  createLabel,
  failure,
}: {
  form: ReturnType<typeof useNewVaultForm>;
  heading: string;
  placeholder: string;
  createLabel: string;
  failure: (error: string) => ReactNode;
}) {
  return (
    <section className="rounded-xl border border-slate-800 bg-surface-1 p-3">
      <h2 className="mb-2 font-medium text-white">{heading}</h2>
      <div className="flex gap-2">
        <input
          className="flex-1 rounded bg-surface-2 px-2 py-1 text-white"
          placeholder={placeholder}
          autoFocus
          value={form.name}
          onChange={(event) => form.setName(event.target.value)}
          onKeyDown={(event) => {
            if (event.key === 'Enter') void form.create();
          }}
        />
        <button
          type="button"
          className="rounded bg-accent px-3 py-1 text-white disabled:opacity-40"
          disabled={form.creating || form.name.trim() === ''}
          onClick={() => void form.create()}
        >
          {form.creating ? 'Creating...' : createLabel}
        </button>
        <button type="button" className="rounded px-3 py-1 hover:bg-surface-2" onClick={form.cancel}>
          Cancel
        </button>
      </div>
      {form.error && failure(form.error)}
    </section>
  );
}
