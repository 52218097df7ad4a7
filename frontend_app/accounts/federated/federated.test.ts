import { describe, expect, it, vi } from 'vitest';
import { aesGcmDecrypt, deriveMasterKey, fromBase64, importMasterKey } from '../../crypto';
import {
  cancelDesktopSignIn,
  runDesktopSignIn,
  SIGN_IN_INCOMPLETE,
  type DesktopSignInSteps,
  type HandoffAnswer,
  type SsoWaitResult,
} from './desktopSignIn';
import { createEnrolmentKeys, enrolmentProblem } from './enrolment';
import { readFederatedReturn } from './federatedReturn';

describe('readFederatedReturn', () => {
  it.each([
    ['#access_token=a.b.c&refresh_token=r1&enrol=1', { accessToken: 'a.b.c', refreshToken: 'r1', enrol: true }],
    ['access_token=a&refresh_token=r&enrol=0', { accessToken: 'a', refreshToken: 'r', enrol: false }],
    ['#access_token=a&refresh_token=r&enrol=true', { accessToken: 'a', refreshToken: 'r', enrol: false }],
    ['#access_token=a&refresh_token=r', { accessToken: 'a', refreshToken: 'r', enrol: false }],
    ['#access_token=a%2Db&refresh_token=r%3D', { accessToken: 'a-b', refreshToken: 'r=', enrol: false }],
    ['#access_token=a&enrol=1', null],
    ['#refresh_token=r', null],
    ['#access_token=&refresh_token=r', null],
    ['', null],
  ])('%s', (fragment, expected) => {
    expect(readFederatedReturn(fragment)).toEqual(expected);
  });
});

describe('enrolmentProblem', () => {
  const passphrase = 'twelve chars';
  it.each([
    ['ab', passphrase, passphrase, 'Choose a username of at least 3 characters'],
    ['  ab  ', passphrase, passphrase, 'Choose a username of at least 3 characters'],
    ['a b', passphrase, passphrase, 'Use letters, digits, dot, dash and underscore only'],
    ['émile', passphrase, passphrase, 'Use letters, digits, dot, dash and underscore only'],
    ['ada', 'eleven char', 'eleven char', 'Use a passphrase of at least 12 characters'],
    ['ada', passphrase, 'twelve chars!', 'The two passphrases do not match'],
    [' Ada.L-o_v3 ', passphrase, passphrase, null],
  ])('%j with %j / %j', (username, secret, confirmation, problem) => {
    expect(enrolmentProblem(username, secret, confirmation)).toBe(problem);
  });
});

describe('createEnrolmentKeys', () => {
  it('seals both private keys under the master key that the passphrase derives again', async () => {
    const { record, sessionKeys } = await createEnrolmentKeys('ada', 'correct horse battery');
    expect(record.username).toBe('ada');
    expect(record.argon2_params).toEqual({ m_cost: 65536, t_cost: 3, p_cost: 4 });
    expect(fromBase64(record.argon2_salt)).toHaveLength(16);
    expect(fromBase64(record.classical_public_key)).toEqual(sessionKeys.classicalPubKey);
    expect(fromBase64(record.pq_public_key)).toEqual(sessionKeys.pqPubKey);
    expect(fromBase64(record.classical_priv_encrypted)).toHaveLength(60);
    expect(fromBase64(record.pq_priv_encrypted)).toHaveLength(2428);

    const masterKey = await deriveMasterKey('correct horse battery', record.argon2_salt, record.argon2_params);
    expect(masterKey).toEqual(sessionKeys.masterKey);
    const handle = await importMasterKey(masterKey);
    expect(await aesGcmDecrypt(handle, fromBase64(record.classical_priv_encrypted))).toEqual(sessionKeys.classicalPrivKey);
    expect(await aesGcmDecrypt(handle, fromBase64(record.pq_priv_encrypted))).toEqual(sessionKeys.pqPrivKey);
  });
});

describe('runDesktopSignIn', () => {
  const start = 'http://127.0.0.1:8787/api/oidc/local/start';
  const prepared = { url: `${start}?return_to=x`, port: 50123, opened: true };
  const tokens: HandoffAnswer = { access_token: 'a', refresh_token: 'r', enrol: false };

  function shell(wait: () => Promise<SsoWaitResult>, prepare: () => Promise<unknown> = async () => prepared) {
    const steps = {
      invoke: vi.fn(async (command: string) => (command === 'sso_prepare' ? prepare() : wait())),
      redeemHandoff: vi.fn(async () => tokens),
      finish: vi.fn(async () => undefined),
      onPending: vi.fn(),
    };
    return steps as typeof steps & DesktopSignInSteps;
  }

  it('redeems the code that the browser brought back and finishes with its tokens', async () => {
    const steps = shell(async () => ({ code: 'c0de', error: null, cancelled: false }));
    expect(await runDesktopSignIn(start, steps)).toEqual({ kind: 'finished' });
    expect(steps.invoke.mock.calls).toEqual([
      ['sso_prepare', { startUrl: start }],
      ['sso_wait', { port: 50123 }],
    ]);
    expect(steps.onPending).toHaveBeenCalledWith(prepared);
    expect(steps.redeemHandoff).toHaveBeenCalledWith('c0de');
    expect(steps.finish).toHaveBeenCalledWith(tokens);
  });

  it.each([
    ['a cancelled wait', async () => ({ code: null, error: null, cancelled: true }), { kind: 'cancelled' }],
    ['a provider error', async () => ({ code: 'c', error: 'access denied', cancelled: false }), { kind: 'failed', message: 'access denied' }],
    ['no code', async () => ({ code: null, error: null, cancelled: false }), { kind: 'failed', message: SIGN_IN_INCOMPLETE }],
    [
      'the time-out',
      () => Promise.reject('the sign-in was not completed in time; please try again'),
      { kind: 'failed', message: 'the sign-in was not completed in time; please try again' },
    ],
  ])('ends without redeeming on %s', async (_, wait, outcome) => {
    const steps = shell(wait as () => Promise<SsoWaitResult>);
    expect(await runDesktopSignIn(start, steps)).toEqual(outcome);
    expect(steps.redeemHandoff).not.toHaveBeenCalled();
  });

  it('shows the shell refusal of a start address and does not wait', async () => {
    const steps = shell(
      async () => ({ code: 'c', error: null, cancelled: false }),
      () => Promise.reject('the sign-in address must be absolute'),
    );
    expect(await runDesktopSignIn(start, steps)).toEqual({ kind: 'failed', message: 'the sign-in address must be absolute' });
    expect(steps.invoke).toHaveBeenCalledTimes(1);
    expect(steps.onPending).not.toHaveBeenCalled();
  });

  it('shows the generic message when the service refuses the code', async () => {
    const steps = shell(async () => ({ code: 'c', error: null, cancelled: false }));
    steps.redeemHandoff.mockRejectedValueOnce(new Error('This sign-in code is invalid or has expired'));
    expect(await runDesktopSignIn(start, steps)).toEqual({ kind: 'failed', message: SIGN_IN_INCOMPLETE });
    expect(steps.finish).not.toHaveBeenCalled();
  });
});

describe('cancelDesktopSignIn', () => {
  it('asks the shell to cancel the port and swallows a refusal', async () => {
    const invoke = vi.fn(() => Promise.reject('shell gone'));
    cancelDesktopSignIn(invoke as DesktopSignInSteps['invoke'], 50123);
    expect(invoke).toHaveBeenCalledWith('sso_cancel', { port: 50123 });
    await Promise.resolve();
  });
});
