import type { Argon2idCost } from './argon2';
import { CryptoError } from './errors';

// Settings that arrive with an account record or a share are bounded before any derivation:
// never weaker than the defaults, and never so costly that a tab freezes.
const MEMORY_KIB_MIN = 65536;
const MEMORY_KIB_MAX = 262144;
const PASSES_MIN = 3;
const PASSES_MAX = 10;
const WORK_MAX = 786432; // memory × passes: four times the default work
const LANES_MAX = 16;
const SALT_MIN = 16;
const SALT_MAX = 64;

export const ACCOUNT_SETTINGS_REFUSED =
  'The service sent key settings outside the allowed range; your password was not used.';
export const SHARE_SETTINGS_REFUSED = 'This share uses key settings outside the allowed range and cannot be opened.';

export type Argon2Origin = 'account' | 'share';

function isWithin(value: unknown, min: number, max: number): value is number {
  return typeof value === 'number' && Number.isInteger(value) && value >= min && value <= max;
}

/** True when the settings and salt length lie inside the window for their origin. */
function isArgon2SettingAllowed(cost: Argon2idCost, saltLength: number, origin: Argon2Origin): boolean {
  const lanesMin = origin === 'account' ? 4 : 1;
  return (
    isWithin(cost.memoryKib, MEMORY_KIB_MIN, MEMORY_KIB_MAX) &&
    isWithin(cost.passes, PASSES_MIN, PASSES_MAX) &&
    cost.memoryKib * cost.passes <= WORK_MAX &&
    isWithin(cost.lanes, lanesMin, LANES_MAX) &&
    isWithin(saltLength, SALT_MIN, SALT_MAX)
  );
}

/** Refuses settings outside the window with the message for their origin. */
export function requireAllowedArgon2Settings(cost: Argon2idCost, saltLength: number, origin: Argon2Origin): void {
  if (!isArgon2SettingAllowed(cost, saltLength, origin)) {
    throw new CryptoError(origin === 'account' ? ACCOUNT_SETTINGS_REFUSED : SHARE_SETTINGS_REFUSED);
  }
}
