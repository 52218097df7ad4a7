import { describe, expect, it } from 'vitest';
import { postLoginTarget } from './postLoginTarget';
import { registrationFailureText, registrationProblem } from './registration';
import { validateUsername } from './usernameRule';

describe('validateUsername', () => {
  it.each([
    ['', 'Username is required'],
    ['   ', 'Username is required'],
    [' ab ', 'Username must be at least 3 characters'],
    ['a.b-c_d9', null],
    ['  ada  ', null],
    ['ada!', 'Username may use letters, numbers, dots, dashes, and underscores only'],
    ['a da', 'Username may use letters, numbers, dots, dashes, and underscores only'],
    ['émile', 'Username may use letters, numbers, dots, dashes, and underscores only'],
  ])('%j', (name, problem) => {
    expect(validateUsername(name)).toBe(problem);
  });
});

describe('postLoginTarget', () => {
  const origin = 'http://app.example:8080';
  it.each([
    ['', '/vaults'],
    ['?next=/vaults/x', '/vaults/x'],
    ['?next=%20/vaults/x%3Fy%23z%20', '/vaults/x?y#z'],
    ['?next=/shared/s1', '/shared/s1'],
    ['?next=//evil.example/x', '/vaults'],
    ['?next=/%5Cevil.example', '/vaults'],
    ['?next=/%09/evil.example', '/vaults'],
    ['?next=https://evil.example/', '/vaults'],
    ['?next=http://app.example:8080/vaults', '/vaults'],
    ['?next=vaults/x', '/vaults'],
    ['?next=javascript:alert(1)', '/vaults'],
  ])('%s', (search, target) => {
    expect(postLoginTarget(search, origin)).toBe(target);
  });
});

describe('registrationProblem', () => {
  const good = { username: 'ada', password: 'twelve chars', confirmation: 'twelve chars', termsAccepted: true };
  it.each([
    [{ username: 'a!' }, 'Username must be at least 3 characters'],
    [{ confirmation: '' }, 'Password and confirmation are required'],
    [{ password: 'short', confirmation: 'other' }, 'Passwords do not match'],
    [{ password: 'eleven char', confirmation: 'eleven char' }, 'Password must be at least 12 characters'],
    [{ termsAccepted: false }, 'You must accept the Terms of Service before creating an account'],
    [{}, null],
  ])('%j', (change, problem) => {
    expect(registrationProblem({ ...good, ...change })).toBe(problem);
  });
});

describe('registrationFailureText', () => {
  it.each([
    ['Verification token is REQUIRED', 'Verification is required for hosted registration. Complete the challenge again and retry.'],
    ['bot check: verification failed', 'Verification expired or could not be validated. Retry the challenge and submit again.'],
    ['Username already taken', 'Username already taken'],
  ])('%s', (text, shown) => {
    expect(registrationFailureText(text)).toBe(shown);
  });
});
