import 'fake-indexeddb/auto';
import { afterEach, beforeAll, describe, expect, it, vi } from 'vitest';
import {
  aesGcmDecrypt,
  aesGcmEncrypt,
  decryptTitle,
  deriveAttachmentWrapKey,
  deriveAuthToken,
  deriveMasterKey,
  encryptTitle,
  fromBase64,
  importMasterKey,
  randomBytes,
  toBase64,
} from '../../crypto';
import { useAuthStore } from '../../app/stores/authStore';
import { useModeStore } from '../../app/stores/modeStore';
import { invokeCommand } from '../../storage/invokeCommand';
import { recordFetch, type RecordedRequest, type StubAnswer } from '../../storage/testing/recordFetch';
import type { RotationManifest } from '../authApi';
import {
  changePassword,
  failureMessage,
  localProgressLine,
  passwordFieldsProblem,
  serviceProgressLine,
} from './passwordChange';
import { rotateCredentialKeys, type RotatableProfile, type WrappedFile } from './rotateCredentialKeys';

vi.mock('../../storage/invokeCommand', () => ({ invokeCommand: vi.fn() }));

// Every rotation runs Argon2id twice at the account's cost; a busy machine needs the room.
const ARGON2_TIMEOUT = { timeout: 120_000 };

const OLD = 'old password 1';
const NEW = 'new password 2';
const PARAMS = { m_cost: 65536, t_cost: 3, p_cost: 4 };

interface Account {
  profile: RotatableProfile;
  masterKey: Uint8Array;
  vaults: { id: string; title_encrypted: string; vault_note_encrypted: string | null }[];
  attachments: WrappedFile[];
  fileKeys: Map<string, Uint8Array>;
}

let account: Account;

/** An account whose key record has no key_version, with a vault of each note kind and a file of each key wrap. */
async function makeAccount(): Promise<Account> {
  const salt = toBase64(randomBytes(16));
  const masterKey = await deriveMasterKey(OLD, salt, PARAMS);
  const handle = await importMasterKey(masterKey);
  const profile: RotatableProfile = {
    username: 'ada',
    argon2_salt: salt,
    argon2_params: PARAMS,
    classical_priv_encrypted: toBase64(await aesGcmEncrypt(handle, randomBytes(32))),
    pq_priv_encrypted: toBase64(await aesGcmEncrypt(handle, randomBytes(2400))),
    classical_public_key: 'cpk',
  };
  const vaults = [
    { id: 'noted', title_encrypted: await encryptTitle('Plans', masterKey), vault_note_encrypted: await encryptTitle('A note', masterKey) },
    { id: 'empty-note', title_encrypted: await encryptTitle('Board', masterKey), vault_note_encrypted: '' },
    { id: 'no-note', title_encrypted: await encryptTitle('Ideas', masterKey), vault_note_encrypted: null },
  ];
  const fileKeys = new Map([
    ['current', randomBytes(32)],
    ['older', randomBytes(32)],
  ]);
  const attachments: WrappedFile[] = [
    {
      id: 'current',
      encryption_meta: {
        format: 'quillmoss-attachment-v1',
        key_wrap: 'hkdf-attachment-v1',
        wrapped_key_b64: toBase64(await aesGcmEncrypt(await deriveAttachmentWrapKey(masterKey), fileKeys.get('current')!)),
      },
    },
    // Sealed before the attachment-wrap key existed: directly under the master key.
    { id: 'older', encryption_meta: { format: 'quillmoss-attachment-v1', wrapped_key_b64: toBase64(await aesGcmEncrypt(handle, fileKeys.get('older')!)) } },
  ];
  return { profile, masterKey, vaults, attachments, fileKeys };
}

beforeAll(async () => {
  account = await makeAccount();
}, 120_000);

afterEach(() => {
  vi.unstubAllGlobals();
  useAuthStore.getState().logout();
});

describe('rotateCredentialKeys', ARGON2_TIMEOUT, () => {
  it('re-seals keys, titles, notes and both kinds of file key under the new password', async () => {
    const rotation = await rotateCredentialKeys(OLD, NEW, account.profile, account.vaults, account.attachments);
    const { newProfile, newMasterKey } = rotation;

    expect(fromBase64(newProfile.argon2_salt)).toHaveLength(32);
    expect(newProfile.argon2_params).toEqual(PARAMS);
    expect(newProfile.key_version).toBe(2);
    expect([newProfile.username, newProfile.classical_public_key]).toEqual(['ada', 'cpk']);
    expect(newMasterKey).toEqual(await deriveMasterKey(NEW, newProfile.argon2_salt, PARAMS));
    expect(rotation.currentAuthToken).toBe(await deriveAuthToken(account.masterKey));
    expect(rotation.newAuthToken).toBe(await deriveAuthToken(newMasterKey));

    const newHandle = await importMasterKey(newMasterKey);
    await expect(aesGcmDecrypt(newHandle, fromBase64(newProfile.pq_priv_encrypted))).resolves.toHaveLength(2400);

    const opened = await Promise.all(
      rotation.updatedVaults.map(async (vault) => [
        vault.id,
        await decryptTitle(vault.title_encrypted, newMasterKey),
        vault.vault_note_encrypted === null ? null : await decryptTitle(vault.vault_note_encrypted, newMasterKey),
      ]),
    );
    expect(opened).toEqual([
      ['noted', 'Plans', 'A note'],
      ['empty-note', 'Board', null],
      ['no-note', 'Ideas', null],
    ]);

    const wrapKey = await deriveAttachmentWrapKey(newMasterKey);
    for (const file of rotation.updatedAttachments) {
      expect(await aesGcmDecrypt(wrapKey, fromBase64(file.wrapped_key_b64))).toEqual(account.fileKeys.get(file.id));
    }
    expect(rotation.updatedAttachments.map((file) => file.id)).toEqual(['current', 'older']);
  });

  it('counts up from the stored key version', async () => {
    const rotation = await rotateCredentialKeys(OLD, NEW, { ...account.profile, key_version: 4 }, [], []);
    expect(rotation.newProfile.key_version).toBe(5);
  });

  const broken = (patch: (a: Account) => Partial<Pick<Account, 'vaults' | 'attachments'>> & { profile?: RotatableProfile }) => patch;
  it.each([
    { what: 'a wrong current password', password: 'not it at all', patch: broken(() => ({})), error: 'Current password is incorrect' },
    {
      what: 'private keys sealed under another key',
      password: OLD,
      patch: broken((a) => ({ profile: { ...a.profile, pq_priv_encrypted: toBase64(randomBytes(60)) } })),
      error: 'Current password is incorrect',
    },
    {
      what: 'a title that does not open',
      password: OLD,
      patch: broken((a) => ({ vaults: [a.vaults[0]!, { id: 'bad', title_encrypted: toBase64(randomBytes(40)), vault_note_encrypted: null }] })),
      error: 'Failed to re-encrypt title for vault bad',
    },
    {
      what: 'a note that does not open',
      password: OLD,
      patch: broken((a) => ({ vaults: [{ ...a.vaults[0]!, id: 'bad-note', vault_note_encrypted: toBase64(randomBytes(40)) }] })),
      error: 'Failed to re-encrypt note for vault bad-note',
    },
    {
      what: 'a file without a wrapped key',
      password: OLD,
      patch: broken(() => ({ attachments: [{ id: 'f1', encryption_meta: { format: 'quillmoss-attachment-v1' } }] })),
      error: 'Attachment f1 has no wrapped key to rotate',
    },
    {
      what: 'a file key that does not open',
      password: OLD,
      patch: broken(() => ({ attachments: [{ id: 'f2', encryption_meta: { key_wrap: 'hkdf-attachment-v1', wrapped_key_b64: toBase64(randomBytes(60)) } }] })),
      error: 'Failed to unwrap the file key for attachment f2',
    },
  ])('fails whole on $what', async ({ password, patch, error }) => {
    const changed = { profile: account.profile, vaults: account.vaults, attachments: account.attachments, ...patch(account) };
    await expect(rotateCredentialKeys(password, NEW, changed.profile, changed.vaults, changed.attachments)).rejects.toThrow(error);
  });
});

describe('the password form rules', () => {
  it.each([
    { fields: ['', 'newpass12', 'newpass12'], problem: 'Current password is required' },
    { fields: ['old', 'short', 'short'], problem: 'New password must be at least 8 characters' },
    { fields: ['samepass1', 'samepass1', 'samepass1'], problem: 'New password must differ from the current password' },
    { fields: ['old', 'newpass12', 'newpass13'], problem: 'New passwords do not match' },
    { fields: ['old', '12345678', '12345678'], problem: null },
  ])('$fields gives $problem', ({ fields, problem }) => {
    expect(passwordFieldsProblem(fields[0]!, fields[1]!, fields[2]!)).toBe(problem);
  });

  it.each([
    [1, 0, 'Verifying the current password and re-encrypting 1 title and 0 attachment keys…'],
    [2, 1, 'Verifying the current password and re-encrypting 2 titles and 1 attachment key…'],
  ])('progress for %i vaults and %i files', (vaults, files, line) => {
    expect(serviceProgressLine(vaults, files)).toBe(line);
  });

  it('counts local vault titles', () => {
    expect([localProgressLine(1), localProgressLine(3)]).toEqual(['Re-encrypting 1 vault title…', 'Re-encrypting 3 vault titles…']);
  });

  it.each([
    ['unchanged', new Error('Current password is incorrect'), 'Current password is incorrect — please try again.'],
    ['unchanged', new Error('OperationError: x'), 'Current password is incorrect — please try again.'],
    ['unchanged', new Error('Your vaults changed'), 'Password change failed and nothing was changed: Your vaults changed'],
    ['unknown', new Error('Failed to fetch'), expect.stringContaining('try the NEW password first')],
  ] as const)('a %s failure "%s" reads as expected', (state, failure, message) => {
    expect(failureMessage(state, failure)).toEqual(message);
  });
});

describe('changePassword at the service', ARGON2_TIMEOUT, () => {
  const manifest = (): RotationManifest => ({
    argon2_salt: account.profile.argon2_salt,
    argon2_params: PARAMS,
    classical_priv_encrypted: account.profile.classical_priv_encrypted,
    pq_priv_encrypted: account.profile.pq_priv_encrypted,
    vaults: account.vaults,
    attachments: account.attachments,
  });

  function signedIn(username: string | null) {
    const auth = useAuthStore.getState();
    auth.setTokens('h.eyJzdWIiOiJ1MSJ9.s', 'old-refresh', username);
    auth.setSessionKeys({ masterKey: account.masterKey, classicalPrivKey: new Uint8Array(32), classicalPubKey: new Uint8Array(32), pqPrivKey: new Uint8Array(1), pqPubKey: new Uint8Array(1) });
  }

  /** A service whose rotation answers `rotate`, and whose salt lookup answers `salt` (the rotation's own new salt when "new"). */
  function service(rotate: StubAnswer, salt: 'old' | 'new' | 'fails') {
    let sentSalt = '';
    return recordFetch((request: RecordedRequest) => {
      const path = request.url.replace(/\?.*$/, '');
      if (path === '/api/auth/rotation-manifest') return { json: manifest() };
      if (path === '/api/auth/rotate-credentials') {
        sentSalt = (request.body as { new_argon2_salt: string }).new_argon2_salt;
        return rotate;
      }
      if (path === '/api/auth/salt') {
        if (salt === 'fails') return { status: 502, json: { error: 'Bad gateway' } };
        return { json: { argon2_salt: salt === 'old' ? account.profile.argon2_salt : sentSalt, argon2_params: PARAMS } };
      }
      return { status: 404, json: { error: 'Not found' } };
    });
  }

  const paths = (requests: RecordedRequest[]) => requests.map((r) => r.url.replace(/\?.*$/, ''));

  it('stores the new tokens and master key, even without a user name, and reports its steps', async () => {
    signedIn(null);
    const requests = service({ json: { access_token: 'new-access', refresh_token: 'new-refresh' } }, 'old');
    const progress: string[] = [];
    const seenFlags: boolean[] = [];
    const stop = useAuthStore.subscribe((state) => seenFlags.push(state.rotationInProgress));
    const outcome = await changePassword(OLD, NEW, (line) => progress.push(line));
    stop();

    expect(outcome).toEqual({ kind: 'changed' });
    const auth = useAuthStore.getState();
    expect([auth.accessToken, auth.refreshToken, auth.username]).toEqual(['new-access', 'new-refresh', '']);
    const sent = requests.find((r) => r.url === '/api/auth/rotate-credentials')!.body as { new_argon2_salt: string; new_key_version: number };
    expect(auth.sessionKeys!.masterKey).toEqual(await deriveMasterKey(NEW, sent.new_argon2_salt, PARAMS));
    expect(sent.new_key_version).toBe(2);
    expect(progress).toEqual([
      'Fetching what needs re-encrypting…',
      'Verifying the current password and re-encrypting 3 titles and 2 attachment keys…',
      'Applying the change on the server…',
    ]);
    expect(seenFlags[0]).toBe(true);
    expect(auth.rotationInProgress).toBe(false);
  });

  it('a wrong current password is judged in the page, without asking for the salt', async () => {
    signedIn('ada');
    const requests = service({ json: {} }, 'fails');
    const outcome = await changePassword('wrong password', NEW, () => {});
    expect(outcome).toEqual({ kind: 'failed', message: 'Current password is incorrect — please try again.' });
    expect(paths(requests)).toEqual(['/api/auth/rotation-manifest']);
    expect(useAuthStore.getState().sessionKeys!.masterKey).toEqual(account.masterKey);
  });

  it.each([
    {
      what: 'a refusal with the old salt still stored',
      rotate: { status: 409, json: { error: 'Your vaults changed during the password change; nothing was changed' } },
      salt: 'old' as const,
      outcome: { kind: 'failed', message: 'Password change failed and nothing was changed: Your vaults changed during the password change; nothing was changed' },
    },
    { what: 'a lost answer after the salt changed', rotate: { status: 502, json: { error: 'Bad gateway' } }, salt: 'new' as const, outcome: { kind: 'committed' } },
    {
      what: 'a lost answer when the salt cannot be asked',
      rotate: { status: 502, json: { error: 'Bad gateway' } },
      salt: 'fails' as const,
      outcome: { kind: 'failed', message: expect.stringContaining('could not be confirmed') },
    },
  ])('after $what', async ({ rotate, salt, outcome }) => {
    signedIn('ada');
    service(rotate, salt);
    expect(await changePassword(OLD, NEW, () => {})).toEqual(outcome);
    const auth = useAuthStore.getState();
    expect(auth.sessionKeys!.masterKey).toEqual(account.masterKey);
    expect([auth.accessToken, auth.rotationInProgress]).toEqual(['h.eyJzdWIiOiJ1MSJ9.s', false]);
  });
});

describe('changePassword in the desktop local store', ARGON2_TIMEOUT, () => {
  const shell = vi.mocked(invokeCommand);

  function localSession() {
    useModeStore.getState().setMode('local');
    useAuthStore.getState().setTokens(null, null, 'ada');
    useAuthStore.getState().setSessionKeys({ masterKey: account.masterKey, classicalPrivKey: new Uint8Array(32), classicalPubKey: new Uint8Array(32), pqPrivKey: new Uint8Array(1), pqPubKey: new Uint8Array(1) });
  }

  /** The shell answering its three commands; `apply` decides the rotation's own answer. */
  function answers(profile: RotatableProfile | null, apply: () => unknown) {
    shell.mockImplementation(async (command: string) => {
      if (command === 'get_local_profile') return profile;
      if (command === 'list_local_vaults') return account.vaults.slice(0, 1);
      if (command === 'apply_local_password_rotation') return apply();
      throw new Error(`unexpected ${command}`);
    });
  }

  afterEach(() => {
    shell.mockReset();
    useModeStore.getState().clearMode();
  });

  it('stages the new profile and titles through the shell and keeps the new master key', async () => {
    localSession();
    answers(account.profile, () => null);
    const progress: string[] = [];
    expect(await changePassword(OLD, NEW, (line) => progress.push(line))).toEqual({ kind: 'changed' });
    const [, args] = shell.mock.calls.find(([command]) => command === 'apply_local_password_rotation')!;
    const { newProfile, updatedVaults } = args as { newProfile: RotatableProfile; updatedVaults: { id: string }[] };
    expect(newProfile.username).toBe('ada');
    expect(updatedVaults.map((vault) => vault.id)).toEqual(['noted']);
    expect(useAuthStore.getState().sessionKeys!.masterKey).toEqual(await deriveMasterKey(NEW, newProfile.argon2_salt, PARAMS));
    expect(progress).toEqual([
      'Loading profile…',
      'Loading vault index…',
      'Verifying current password and deriving new keys… (this takes a few seconds)',
      'Re-encrypting 1 vault title…',
    ]);
  });

  it.each([
    { what: 'no active profile', profile: null, apply: () => null, outcome: { kind: 'failed', message: 'Password change failed and nothing was changed: No active profile found — are you logged in?' } },
    {
      what: 'a staging failure before the commit',
      profile: 'account',
      apply: () => Promise.reject(new Error('IO error: disk full')),
      outcome: { kind: 'failed', message: 'Password change failed and nothing was changed: IO error: disk full' },
    },
    { what: 'an index rename failing after the commit', profile: 'account', apply: () => Promise.reject(new Error('Committed: rename failed')), outcome: { kind: 'committed' } },
  ] as const)('after $what', async ({ profile, apply, outcome }) => {
    localSession();
    answers(profile === 'account' ? account.profile : null, apply);
    expect(await changePassword(OLD, NEW, () => {})).toEqual(outcome);
    expect(useAuthStore.getState().sessionKeys!.masterKey).toEqual(account.masterKey);
  });
});
