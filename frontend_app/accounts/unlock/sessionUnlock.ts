import { aesGcmDecrypt, deriveMasterKey, fromBase64, importMasterKey } from '../../crypto';
import type { SessionKeys } from '../../app/stores/authStore';
import { authApi, type KeyBundle } from '../authApi';
import { deleteDeviceRecord, getDeviceRecord, rememberDevice, unwrapWithDeviceKey } from '../device/deviceKeys';
import { failureText } from '../failureText';
import { openSessionKeys } from '../sessionKeys';

export const WRONG_PASSPHRASE = 'Wrong passphrase';
export const DEVICE_NOT_REMEMBERED = 'Unlocked, but this device could not be remembered.';
const SESSION_EXPIRED = 'Your session has expired — please sign in again';

/** Thrown to end a passphrase unlock with a text for the form. */
export class UnlockRefused extends Error {
  override readonly name = 'UnlockRefused';
}

/**
 * Unlocks without typing, when this browser holds a device key for the account. Null means "show
 * the form": no record, a stale run, or any failure on the way. A device key that no longer opens
 * the service's sealed master key is forgotten; other failures keep it for next time.
 */
export async function unlockWithRememberedDevice(subject: string, isCurrent: () => boolean): Promise<SessionKeys | null> {
  try {
    const record = await getDeviceRecord(subject);
    if (!record || !isCurrent()) return null;
    const { wrapped_master_key } = await authApi.getWrappedMasterKey(record.methodId);
    if (!isCurrent()) return null;
    const masterKey = await unwrapWithDeviceKey(record, wrapped_master_key);
    if (!masterKey) {
      await deleteDeviceRecord(subject);
      return null;
    }
    if (!isCurrent()) return null;
    const bundle = await authApi.getKeyBundle();
    if (!isCurrent()) return null;
    return await openSessionKeys(masterKey, bundle);
  } catch {
    return null;
  }
}

export interface PassphraseUnlock {
  sessionKeys: SessionKeys;
  /** Set when remembering the device failed; the unlock itself went through. */
  notice: string | null;
}

/**
 * Unlocks with the account password (or a federated account's vault passphrase). A wrong one is
 * found by the sealed private key failing to open, so nothing reaches the service. With
 * `rememberFor` (the token's subject) this browser also becomes a remembered device.
 */
export async function unlockWithPassphrase(passphrase: string, rememberFor: string | null): Promise<PassphraseUnlock> {
  let bundle: KeyBundle;
  try {
    bundle = await authApi.getKeyBundle();
  } catch (failure) {
    throw new UnlockRefused(failureText(failure, SESSION_EXPIRED));
  }
  const masterKey = await deriveMasterKey(passphrase, bundle.argon2_salt, bundle.argon2_params);
  try {
    await aesGcmDecrypt(await importMasterKey(masterKey), fromBase64(bundle.classical_priv_encrypted));
  } catch {
    throw new UnlockRefused(WRONG_PASSPHRASE);
  }
  // Checked before remembering, so a refused key set leaves nothing behind.
  const sessionKeys = await openSessionKeys(masterKey, bundle);
  let notice: string | null = null;
  if (rememberFor) {
    try {
      const device = await rememberDevice(rememberFor, masterKey);
      await authApi.registerUnlockMethod({
        id: device.methodId,
        kind: 'device',
        label: device.label,
        wrapped_master_key: device.wrappedMasterKey,
      });
    } catch {
      await deleteDeviceRecord(rememberFor);
      notice = DEVICE_NOT_REMEMBERED;
    }
  }
  return { sessionKeys, notice };
}
