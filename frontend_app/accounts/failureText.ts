/** The text of a failure for the page: its message, a thrown text as it is, else the fallback. */
export function failureText(failure: unknown, fallback: string): string {
  if (typeof failure === 'string') return failure || fallback;
  if (failure instanceof Error) return failure.message || fallback;
  return fallback;
}
