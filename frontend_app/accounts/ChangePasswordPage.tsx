import { useEffect } from 'react';
import { useNavigate } from '../app/routing/router';
import { useAuthStore } from '../app/stores/authStore';
import { PasswordRotationForm } from './rotation/PasswordRotationForm';

/** The desktop's page for the password change; without session keys there is nothing to re-seal. */
export function ChangePasswordPage() {
  const navigate = useNavigate();
  const hasKeys = useAuthStore((state) => state.sessionKeys !== null);

  useEffect(() => {
    if (!hasKeys) navigate('/vaults', { replace: true });
  }, [hasKeys, navigate]);

  if (!hasKeys) return null;
  return (
    <main className="mx-auto max-w-xl space-y-4 p-6 text-sm">
      <button type="button" className="text-slate-300 hover:text-white" onClick={() => navigate('/vaults')}>
        ← Back
      </button>
      <h1 className="text-2xl font-semibold text-white">Change Password</h1>
      <section className="rounded-xl border border-slate-700 bg-surface-1 p-5">
        <PasswordRotationForm />
      </section>
    </main>
  );
}
