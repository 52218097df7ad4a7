import { useAuthStore } from '../../app/stores/authStore';
import { useModeStore } from '../../app/stores/modeStore';
import { invokeCommand } from '../../storage/invokeCommand';
import { authApi } from '../authApi';
import { deleteDeviceRecord } from '../device/deviceKeys';
import { jwtSubject } from '../device/jwtSubject';
import { rotateCredentialKeys, WRONG_CURRENT_PASSWORD, type RotatableProfile, type SealedVaultTexts } from './rotateCredentialKeys';

export const MIN_NEW_PASSWORD_LENGTH = 8;

/** The first rule the three fields break, or null when they may be submitted. */
export function passwordFieldsProblem(current: string, next: string, repeated: string): string | null {
  if (!current) return 'Current password is required';
  if (next.length < MIN_NEW_PASSWORD_LENGTH) return `New password must be at least ${MIN_NEW_PASSWORD_LENGTH} characters`;
  if (next === current) return 'New password must differ from the current password';
  if (next !== repeated) return 'New passwords do not match';
  return null;
}

const plural = (count: number, word: string) => `${count} ${word}${count === 1 ? '' : 's'}`;

export function serviceProgressLine(vaults: number, attachments: number): string {
  return `Verifying the current password and re-encrypting ${plural(vaults, 'title')} and ${plural(attachments, 'attachment key')}…`;
}

export function localProgressLine(vaults: number): string {
  return `Re-encrypting ${plural(vaults, 'vault title')}…`;
}

/** How a failed change left the account: as it was, changed, or not known. */
export type CommitState = 'unchanged' | 'committed' | 'unknown';

export type PasswordChangeOutcome = { kind: 'changed' } | { kind: 'committed' } | { kind: 'failed'; message: string };

// A local rotation that got past its commit answers with this prefix.
const LOCAL_COMMITTED_PREFIX = 'Committed: ';
const WRONG_PASSWORD_SIGNS = [WRONG_CURRENT_PASSWORD, 'decrypt', 'AES-GCM', 'OperationError'];

const textOf = (failure: unknown) => (failure instanceof Error ? failure.message : String(failure));

/** The words the form shows for a failure in the given state (none for a committed one). */
export function failureMessage(state: Exclude<CommitState, 'committed'>, failure: unknown): string {
  const text = textOf(failure);
  if (state === 'unknown') {
    return 'The connection was lost and it could not be confirmed whether the change was applied. Sign out and try the NEW password first; if it is refused, the old one still applies.';
  }
  if (WRONG_PASSWORD_SIGNS.some((sign) => text.includes(sign))) return 'Current password is incorrect — please try again.';
  return `Password change failed and nothing was changed: ${text}`;
}

function replaceMasterKey(masterKey: Uint8Array) {
  const auth = useAuthStore.getState();
  if (auth.sessionKeys) auth.setSessionKeys({ ...auth.sessionKeys, masterKey });
}

// Remembered devices hold the old master key; the service dropped them, so this browser's key goes too.
async function forgetThisDevice() {
  const userId = jwtSubject(useAuthStore.getState().accessToken);
  if (userId) await deleteDeviceRecord(userId);
}

interface ServiceAttempt {
  sent: boolean;
  oldSalt?: string;
  newSalt?: string;
}

async function changeAtService(current: string, next: string, progress: (line: string) => void, attempt: ServiceAttempt) {
  const username = useAuthStore.getState().username ?? '';
  progress('Fetching what needs re-encrypting…');
  const manifest = await authApi.getRotationManifest();
  attempt.oldSalt = manifest.argon2_salt;
  const profile = {
    username,
    argon2_salt: manifest.argon2_salt,
    argon2_params: manifest.argon2_params,
    classical_public_key: '',
    pq_public_key: '',
    classical_priv_encrypted: manifest.classical_priv_encrypted,
    pq_priv_encrypted: manifest.pq_priv_encrypted,
    key_version: manifest.key_version,
    created_at: '',
  };
  progress(serviceProgressLine(manifest.vaults.length, manifest.attachments.length));
  const rotation = await rotateCredentialKeys(current, next, profile, manifest.vaults, manifest.attachments);
  attempt.newSalt = rotation.newProfile.argon2_salt;
  progress('Applying the change on the server…');
  attempt.sent = true;
  const tokens = await authApi.rotateCredentials({
    current_auth_token: rotation.currentAuthToken,
    new_auth_token: rotation.newAuthToken,
    new_argon2_salt: rotation.newProfile.argon2_salt,
    new_argon2_params: rotation.newProfile.argon2_params,
    new_classical_priv_encrypted: rotation.newProfile.classical_priv_encrypted,
    new_pq_priv_encrypted: rotation.newProfile.pq_priv_encrypted,
    new_key_version: rotation.newProfile.key_version!,
    updated_vaults: rotation.updatedVaults,
    updated_attachments: rotation.updatedAttachments,
  });
  replaceMasterKey(rotation.newMasterKey);
  // The old refresh token is revoked now: keep the new ones whether or not a name is held.
  useAuthStore.getState().setTokens(tokens.access_token, tokens.refresh_token, useAuthStore.getState().username ?? '');
}

/** Asks the service which salt the account has now; the salt changes with every applied rotation. */
async function judgeServiceCommit(attempt: ServiceAttempt): Promise<CommitState> {
  // Nothing was sent: the failure happened in this page, and nothing can have changed.
  if (!attempt.sent) return 'unchanged';
  const username = useAuthStore.getState().username;
  if (!username || !attempt.oldSalt) return 'unknown';
  try {
    const { argon2_salt: salt } = await authApi.getSalt(username);
    if (salt === attempt.oldSalt) return 'unchanged';
    if (attempt.newSalt && salt === attempt.newSalt) return 'committed';
  } catch {
    // The check itself failed: the outcome stays unknown.
  }
  return 'unknown';
}

interface LocalVaultTexts extends SealedVaultTexts {
  [member: string]: unknown;
}

async function changeInLocalStore(current: string, next: string, progress: (line: string) => void) {
  progress('Loading profile…');
  const profile = await invokeCommand<RotatableProfile | null>('get_local_profile');
  if (!profile) throw new Error('No active profile found — are you logged in?');
  progress('Loading vault index…');
  const vaults = await invokeCommand<LocalVaultTexts[]>('list_local_vaults');
  progress('Verifying current password and deriving new keys… (this takes a few seconds)');
  const rotation = await rotateCredentialKeys(current, next, profile, vaults);
  progress(localProgressLine(vaults.length));
  await invokeCommand('apply_local_password_rotation', {
    newProfile: rotation.newProfile,
    updatedVaults: rotation.updatedVaults,
  });
  replaceMasterKey(rotation.newMasterKey);
}

/**
 * Changes the password: at the service, or in the desktop's local store in local storage mode.
 * Saves of the editor and the board wait while it runs, so none seals under the old keys.
 */
export async function changePassword(current: string, next: string, progress: (line: string) => void): Promise<PasswordChangeOutcome> {
  const local = useModeStore.getState().mode === 'local';
  const attempt: ServiceAttempt = { sent: false };
  useAuthStore.getState().setRotationInProgress(true);
  try {
    if (local) await changeInLocalStore(current, next, progress);
    else await changeAtService(current, next, progress, attempt);
    await forgetThisDevice();
    return { kind: 'changed' };
  } catch (failure) {
    const state: CommitState = local
      ? textOf(failure).startsWith(LOCAL_COMMITTED_PREFIX)
        ? 'committed'
        : 'unchanged'
      : await judgeServiceCommit(attempt);
    if (state === 'committed') {
      await forgetThisDevice();
      return { kind: 'committed' };
    }
    return { kind: 'failed', message: failureMessage(state, failure) };
  } finally {
    useAuthStore.getState().setRotationInProgress(false);
  }
}
