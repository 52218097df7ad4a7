/** An e-mail field is acceptable when empty or when it holds an "@". */
export const isAcceptableEmail = (email: string) => email.trim() === '' || email.includes('@');

export const EMAIL_HINT = 'Enter a valid email address or leave it empty.';

/** The text of a failure as the page shows it, or the fallback when it has none. */
export function failureText(failure: unknown, fallback: string): string {
  return failure instanceof Error && failure.message ? failure.message : fallback;
}
