const MIN_USERNAME_LENGTH = 3;
const USERNAME_CHARACTERS = /^[A-Za-z0-9._-]+$/;

/** The first rule the trimmed user name breaks, or null when it passes. */
export function validateUsername(username: string): string | null {
  const name = username.trim();
  if (name === '') return 'Username is required';
  if (name.length < MIN_USERNAME_LENGTH) return 'Username must be at least 3 characters';
  if (!USERNAME_CHARACTERS.test(name)) return 'Username may use letters, numbers, dots, dashes, and underscores only';
  return null;
}
