import { Navigate, Outlet } from './router';
import { isDesktop } from '../platform';
import { useAuthStore } from '../stores/authStore';
import { useModeStore } from '../stores/modeStore';

/** Guards the signed-in pages: renders the nested route, or sends the visitor to sign in. */
export function RequireAuth() {
  const desktop = isDesktop();
  const storageMode = useModeStore((s) => s.mode);
  const hasSessionKeys = useAuthStore((s) => s.sessionKeys !== null);
  const hasSession = useAuthStore((s) => !!s.accessToken || (!!s.username && s.sessionKeys !== null));

  if (desktop && storageMode === 'local') {
    // No route serves /local-unlock, so the fallback passes the visitor on to /login.
    return hasSessionKeys ? <Outlet /> : <Navigate to="/local-unlock" replace />;
  }
  if (hasSession) return <Outlet />;
  return <Navigate to={desktop ? '/login' : '/'} replace />;
}
