/** Addresses that open on the sign-in form: the start address redirects there. */
const SIGN_IN_PATHS = new Set(['/', '/login', '/login/']);

export function opensOnSignIn(pathname: string): boolean {
  return SIGN_IN_PATHS.has(pathname);
}
