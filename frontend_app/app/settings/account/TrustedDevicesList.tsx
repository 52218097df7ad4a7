import { useCallback, useEffect, useState } from 'react';
import { authApi, type UnlockMethod } from '../../../accounts/authApi';
import { deleteDeviceRecord, getDeviceRecord } from '../../../accounts/device/deviceKeys';
import { jwtSubject } from '../../../accounts/device/jwtSubject';
import { useAuthStore } from '../../stores/authStore';
import { failureText } from '../fieldRules';
import { SETTINGS_HEADING, SETTINGS_QUIET_BUTTON, SETTINGS_SECTION } from '../settingsStyles';

const when = (time: string | null) => (time ? new Date(time).toLocaleString() : 'never');

function methodName(method: UnlockMethod): string {
  if (method.label) return method.label;
  return method.kind === 'device' ? 'Browser' : method.kind;
}

/** The browsers that unlock this account without the passphrase, this one marked. */
export function TrustedDevicesList() {
  const accessToken = useAuthStore((state) => state.accessToken);
  const [methods, setMethods] = useState<UnlockMethod[]>([]);
  const [thisMethodId, setThisMethodId] = useState<string | null>(null);
  const [loading, setLoading] = useState(true);
  const [error, setError] = useState('');
  const [forgetting, setForgetting] = useState<string | null>(null);
  const userId = jwtSubject(accessToken);

  const load = useCallback(async () => {
    setError('');
    const [listed, record] = await Promise.all([
      authApi.listUnlockMethods().catch((failure: unknown) => {
        setError(failureText(failure, 'Could not load the trusted devices.'));
        return [] as UnlockMethod[];
      }),
      userId ? getDeviceRecord(userId) : Promise.resolve(null),
    ]);
    setMethods(listed);
    setThisMethodId(record?.methodId ?? null);
    setLoading(false);
  }, [userId]);

  useEffect(() => {
    void load();
  }, [load]);

  async function forget(method: UnlockMethod) {
    setError('');
    setForgetting(method.id);
    try {
      await authApi.revokeUnlockMethod(method.id);
      // This browser's own entry: drop its key too, so the next unlock asks for the passphrase.
      if (method.id === thisMethodId && userId) await deleteDeviceRecord(userId);
      await load();
    } catch (failure) {
      setError(failureText(failure, 'Could not forget that device.'));
    } finally {
      setForgetting(null);
    }
  }

  return (
    <section className={SETTINGS_SECTION} aria-label="Trusted devices">
      <h3 className={SETTINGS_HEADING}>Trusted devices</h3>
      <p className="text-slate-400">
        Browsers that unlock without asking for your passphrase. Each holds its own key; the server stores only a copy of your
        master key encrypted under it, which it cannot read.
      </p>
      {error && (
        <p role="alert" className="text-red-400">
          {error}
        </p>
      )}
      {loading ? (
        <p className="text-slate-400">Loading…</p>
      ) : methods.length === 0 ? (
        <p className="text-slate-400">
          No remembered devices. Tick <em>Remember this device</em> on the unlock screen to add this one.
        </p>
      ) : (
        <ul className="space-y-2">
          {methods.map((method) => (
            <li key={method.id} className="flex items-center justify-between gap-3 rounded-lg border border-slate-700 px-3 py-2">
              <div className="min-w-0">
                <p className="flex flex-wrap items-center gap-2 text-white">
                  <span className="truncate">{methodName(method)}</span>
                  {method.id === thisMethodId && (
                    <span className="rounded-full bg-accent/20 px-2 py-0.5 text-xs text-accent">this browser</span>
                  )}
                </p>
                <p className="text-xs text-slate-500">
                  Added {when(method.created_at)} · last used {when(method.last_used_at)}
                </p>
              </div>
              <button
                type="button"
                className={SETTINGS_QUIET_BUTTON}
                disabled={forgetting === method.id}
                onClick={() => void forget(method)}
              >
                {forgetting === method.id ? 'Forgetting…' : 'Forget'}
              </button>
            </li>
          ))}
        </ul>
      )}
    </section>
  );
}
