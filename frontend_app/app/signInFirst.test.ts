import { describe, expect, it } from 'vitest';
import { opensOnSignIn } from './signInFirst';

describe('addresses that open on the sign-in form', () => {
  it.each([
    ['/', true],
    ['/login', true],
    ['/login/', true],
    ['/register', false],
    ['/vaults', false],
    ['/login/extra', false],
    ['/p/abc', false],
  ])('%s -> %s', (pathname, expected) => {
    expect(opensOnSignIn(pathname)).toBe(expected);
  });
});
