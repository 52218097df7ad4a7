import { useAuthStore } from '../stores/authStore';
import { useModeStore } from '../stores/modeStore';

/** True when the signed-in user works against the service: not in local storage mode, and a user name is known. */
export function useCloudAccount(): boolean {
  const mode = useModeStore((state) => state.mode);
  const username = useAuthStore((state) => state.username);
  return mode !== 'local' && !!username;
}
