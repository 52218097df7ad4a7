import { useState } from 'react';
import { authApi } from '../../../accounts/authApi';
import { useAuthStore } from '../../stores/authStore';
import { failureText } from '../fieldRules';
import { SETTINGS_INPUT } from '../settingsStyles';

/** Deletes the cloud account after the user typed the confirmation phrase (the user name). */
export function DangerZone({ closeDialog }: { closeDialog: () => void }) {
  const username = useAuthStore((state) => state.username);
  const phrase = username?.trim() || 'DELETE';
  const [typed, setTyped] = useState('');
  const [deleting, setDeleting] = useState(false);
  const [error, setError] = useState('');

  async function deleteAccount() {
    setDeleting(true);
    setError('');
    try {
      await authApi.deleteProfile();
      closeDialog();
      useAuthStore.getState().logout();
    } catch (failure) {
      setError(failureText(failure, 'Failed to delete cloud data'));
      setDeleting(false);
    }
  }

  return (
    <section className="space-y-3 rounded-xl border border-red-500/40 bg-red-500/5 p-4" aria-label="Danger zone">
      <h3 className="text-base font-semibold text-red-400">Danger zone</h3>
      <p className="text-slate-300">Permanently delete all cloud vault metadata, encrypted uploads, and account data.</p>
      <label className="block space-y-1 text-slate-300">
        <span>Type {phrase} to confirm</span>
        <input className={SETTINGS_INPUT} placeholder={phrase} value={typed} onChange={(event) => setTyped(event.target.value)} />
      </label>
      {error && (
        <p role="alert" className="text-red-400">
          {error}
        </p>
      )}
      <button
        type="button"
        className="rounded-lg bg-red-600 px-3 py-1.5 font-semibold text-white hover:bg-red-700 disabled:cursor-not-allowed disabled:opacity-50"
        disabled={typed.trim() !== phrase || deleting}
        onClick={() => void deleteAccount()}
      >
        {deleting ? 'Deleting cloud data…' : 'Delete cloud account'}
      </button>
      <p className="text-xs text-slate-500">This cannot be undone and will sign you out immediately.</p>
    </section>
  );
}
