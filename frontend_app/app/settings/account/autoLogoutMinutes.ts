export const MIN_AUTO_LOGOUT_MINUTES = 1;
export const MAX_AUTO_LOGOUT_MINUTES = 1440;

/**
 * The limit to store for what was typed: null for an empty field, an integer within 1..1440 for a
 * number, and undefined (store nothing) for anything that is not a number.
 */
export function autoLogoutFromInput(text: string): number | null | undefined {
  if (text.trim() === '') return null;
  const value = Number(text);
  if (!Number.isFinite(value)) return undefined;
  return Math.min(MAX_AUTO_LOGOUT_MINUTES, Math.max(MIN_AUTO_LOGOUT_MINUTES, Math.trunc(value)));
}
