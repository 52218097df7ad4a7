import { hexToBytes } from '@noble/hashes/utils.js';
import { describe, expect, it } from 'vitest';
import { accountSecret, sealedAttachment, sealedEnvelope, sealedTitle } from './__fixtures__/formats';
import {
  decryptAttachment,
  encryptAttachment,
  startAttachmentSealing,
  MISSING_ATTACHMENT_META_MESSAGE,
  requireSealedVaultFile,
  UNSEALED_FILE_MESSAGE,
} from './attachmentSealing';
import { sha256Hex } from './digest';
import { fromBase64, toBase64, utf8Encode } from './encoding';
import { CryptoError } from './errors';
import { decryptJson, decryptTree, encryptJson, encryptTree } from './jsonSealing';
import { joinSealedBox, openWithRawKey, sealWithRawKey } from './sealedBox';
import { decryptTitle, encryptTitle } from './titleSealing';

const masterKey = hexToBytes(accountSecret.masterKeyHex);
const otherMasterKey = new Uint8Array(32).fill(0xee);

function flipByte(bytes: Uint8Array, index: number): Uint8Array {
  const copy = bytes.slice();
  copy[index]! ^= 0x40;
  return copy;
}

/** First, middle and last index of a byte string: enough to cover IV, body and tag. */
const spots = (length: number) => [0, 11, 12, Math.floor(length / 2), length - 16, length - 1];

describe('titles and notes', () => {
  it('opens a title sealed by another implementation', async () => {
    expect(await decryptTitle(sealedTitle.sealedBase64, masterKey)).toBe(sealedTitle.text);
  });

  it.each(['', 'Plan', 'Ünïcödé ✓ 漢字 🙂', ' spaced  '])('round-trips %j unchanged', async (text) => {
    const sealed = await encryptTitle(text, masterKey);
    expect(fromBase64(sealed)).toHaveLength(utf8Encode(text).length + 28);
    expect(await decryptTitle(sealed, masterKey)).toBe(text);
  });

  it('fails when any byte of the sealed title changes', async () => {
    const box = fromBase64(sealedTitle.sealedBase64);
    for (let i = 0; i < box.length; i++) {
      await expect(decryptTitle(toBase64(flipByte(box, i)), masterKey), `byte ${i}`).rejects.toThrow(CryptoError);
    }
  });

  it.each([
    ['another master key', sealedTitle.sealedBase64, otherMasterKey, /could not be opened/],
    ['a cut-off box', toBase64(fromBase64(sealedTitle.sealedBase64).subarray(0, 27)), masterKey, /could not be opened/],
    ['text that is not Base64', 'not base64!', masterKey, /Invalid Base64/],
    ['a master key of 16 bytes', sealedTitle.sealedBase64, new Uint8Array(16), /must be 32 bytes/],
  ])('fails with %s', async (_case, sealed, key, message) => {
    await expect(decryptTitle(sealed, key)).rejects.toThrow(message);
  });
});

describe('map documents and other JSON values', () => {
  const dek = hexToBytes(sealedEnvelope.dekHex);
  const blob = fromBase64(sealedEnvelope.blobBase64);

  it('opens a vault blob sealed by another implementation as a map', async () => {
    expect(await decryptTree(blob, dek)).toEqual({ document: JSON.parse(sealedEnvelope.blobDocumentText), isMap: true });
  });

  it('seals the document as compact JSON and opens it unchanged', async () => {
    const document = JSON.parse(sealedEnvelope.blobDocumentText);
    const box = await encryptTree(document, dek);
    expect(new TextDecoder().decode(await openWithRawKey(dek, box))).toBe(sealedEnvelope.blobDocumentText);
    expect(await decryptTree(box, dek)).toEqual({ document, isMap: true });
  });

  it.each([
    ['a JSON array', [1, 2]],
    ['a board document', { version: 'board', cards: [] }],
    ['an object without version', { root: { id: 'root', text: 'x', children: [] } }],
    ['a version that differs in case', { version: 'Tree', root: { id: 'root', text: 'x', children: [] } }],
    ['null', null],
    ['the bare text "tree"', 'tree'],
  ])('opens %s as the default document and says it is not a map', async (_case, value) => {
    const opened = await decryptTree(await encryptJson(value, dek), dek);
    expect(opened.isMap).toBe(false);
    expect(opened.document).toEqual({
      version: 'tree',
      root: { id: 'root', text: 'Central Topic', children: [], collapsed: false },
    });
  });

  it('round-trips any JSON value without the map rule', async () => {
    const board = { version: 'board', cards: [{ id: 'c1', x: 1.5 }] };
    expect(await decryptJson(await encryptJson(board, dek), dek)).toEqual(board);
  });

  it.each(spots(blob.length))('fails when byte %i of the blob changes', async (index) => {
    await expect(decryptTree(flipByte(blob, index), dek)).rejects.toThrow(CryptoError);
  });

  it.each([
    ['another data key', blob, new Uint8Array(32).fill(1), /could not be opened/],
    ['a data key of 31 bytes', blob, dek.subarray(1), /must be 32 bytes/],
    ['an empty blob', new Uint8Array(0), dek, /could not be opened/],
  ])('fails with %s', async (_case, box, key, message) => {
    await expect(decryptTree(box, key)).rejects.toThrow(message);
  });

  it('reports plaintext that is not JSON as such', async () => {
    const box = await sealWithRawKey(dek, utf8Encode('{"version":"tree",'));
    await expect(decryptTree(box, dek)).rejects.toThrow('The opened content is not valid JSON.');
  });

  it.each([
    ['undefined', undefined],
    ['a BigInt', { n: 1n }],
  ])('refuses to seal %s, which has no JSON form', async (_case, value) => {
    await expect(encryptJson(value, dek)).rejects.toThrow(/could not be written as JSON/);
  });
});

describe('attachments', () => {
  const box = fromBase64(sealedAttachment.boxBase64);
  const plain = fromBase64(sealedAttachment.plainBase64);
  const hkdfMeta = {
    format: 'quillmoss-attachment-v1',
    algorithm: 'aes-256-gcm',
    wrapped_key_b64: sealedAttachment.wrappedKeyHkdf,
    key_wrap: 'hkdf-attachment-v1',
    quillmoss_role: 'primary',
  };
  const legacyMeta = {
    format: 'quillmoss-attachment-v1',
    algorithm: 'aes-256-gcm',
    wrapped_key_b64: sealedAttachment.wrappedKeyLegacy,
  };
  const withWrappedKey = (bytes: Uint8Array) => ({ ...hkdfMeta, wrapped_key_b64: toBase64(bytes) });
  const wrappedKey = fromBase64(hkdfMeta.wrapped_key_b64);

  it.each([
    ['the attachment-wrap key', hkdfMeta],
    ['the master key (no key_wrap)', legacyMeta],
    ['the master key (an unknown key_wrap)', { ...legacyMeta, key_wrap: 'master-v0' }],
  ])('opens a file whose key is wrapped under %s', async (_case, meta) => {
    expect(await decryptAttachment(box, meta, masterKey)).toEqual(plain);
  });

  type TamperCase = [string, Uint8Array, object, RegExp];
  const unopenable = /could not be opened/;
  const tamperCases: TamperCase[] = [
    ['the newer wrap read as the older one', box, { ...hkdfMeta, key_wrap: undefined }, unopenable],
    ['the older wrap read as the newer one', box, { ...legacyMeta, key_wrap: 'hkdf-attachment-v1' }, unopenable],
    ...spots(box.length).map((i): TamperCase => [`file byte ${i} changed`, flipByte(box, i), hkdfMeta, unopenable]),
    ...[0, 30, 59].map((i): TamperCase => [
      `wrapped key byte ${i} changed`,
      box,
      withWrappedKey(flipByte(wrappedKey, i)),
      unopenable,
    ]),
    ['a wrapped key of 59 bytes', box, withWrappedKey(wrappedKey.subarray(1)), /must be 60 bytes/],
    ['a wrapped key that is not Base64', box, { ...hkdfMeta, wrapped_key_b64: '%%%' }, /Invalid Base64/],
    ['a file cut to 20 bytes', box.subarray(0, 20), hkdfMeta, unopenable],
  ];
  it.each(tamperCases)('fails with %s', async (_case, sealed, meta, message) => {
    await expect(decryptAttachment(sealed, meta, masterKey)).rejects.toThrow(message);
  });

  it('fails under another account', async () => {
    await expect(decryptAttachment(box, hkdfMeta, otherMasterKey)).rejects.toThrow(CryptoError);
  });

  it.each([
    ['no metadata', undefined],
    ['null metadata', null],
    ['metadata without the wrapped key', { format: 'quillmoss-attachment-v1' }],
    ['an empty wrapped key', { ...hkdfMeta, wrapped_key_b64: '' }],
    ['metadata that is text', 'quillmoss-attachment-v1'],
  ])('names missing owner metadata: %s', async (_case, meta) => {
    await expect(decryptAttachment(box, meta, masterKey)).rejects.toThrow(MISSING_ATTACHMENT_META_MESSAGE);
  });

  it('refuses metadata of another format as not end-to-end encrypted', async () => {
    const otherFormat = { ...hkdfMeta, format: 'plain' };
    await expect(decryptAttachment(box, otherFormat, masterKey)).rejects.toThrow(UNSEALED_FILE_MESSAGE);
  });

  it('seals a new file under the attachment-wrap key with its checksum and metadata', async () => {
    const file = utf8Encode('a new file');
    const sealed = await encryptAttachment(file, masterKey);
    expect(sealed.encryptionMeta).toEqual({
      format: 'quillmoss-attachment-v1',
      algorithm: 'aes-256-gcm',
      wrapped_key_b64: expect.stringMatching(/^[A-Za-z0-9+/]{80}$/),
      key_wrap: 'hkdf-attachment-v1',
    });
    expect(sealed.ciphertext).toHaveLength(file.length + 28);
    expect(sealed.checksumSha256).toBe(await sha256Hex(sealed.ciphertext));
    expect(await decryptAttachment(sealed.ciphertext, sealed.encryptionMeta, masterKey)).toEqual(file);
    // The new wrap is not the older one: the master key alone does not open it.
    const asOlderWrap = { ...sealed.encryptionMeta, key_wrap: undefined };
    await expect(decryptAttachment(sealed.ciphertext, asOlderWrap, masterKey)).rejects.toThrow(CryptoError);
  });

  it('tells the sealed size and metadata before sealing ends, and they match the sealed file', async () => {
    for (const file of [new Uint8Array(0), utf8Encode('a file registered while it is sealed')]) {
      const sealing = await startAttachmentSealing(file, masterKey);
      const ciphertext = joinSealedBox(await sealing.ciphertext);
      expect(ciphertext).toHaveLength(sealing.sealedSize);
      expect(await decryptAttachment(ciphertext, sealing.encryptionMeta, masterKey)).toEqual(file);
    }
  });

  it('draws a fresh file key for every file', async () => {
    const [a, b] = [await encryptAttachment(plain, masterKey), await encryptAttachment(plain, masterKey)];
    expect(a.encryptionMeta.wrapped_key_b64).not.toBe(b.encryptionMeta.wrapped_key_b64);
    await expect(decryptAttachment(a.ciphertext, b.encryptionMeta, masterKey)).rejects.toThrow(CryptoError);
  });

  it.each([
    ['a sealed vault file', { encrypted: true, encryption_meta: hkdfMeta }, true],
    ['a file the service calls unsealed', { encrypted: false, encryption_meta: hkdfMeta }, false],
    ['a file without the flag', { encryption_meta: hkdfMeta }, false],
    ['a sealed flag with another format', { encrypted: true, encryption_meta: { format: 'other' } }, false],
    ['a sealed flag without metadata', { encrypted: true, encryption_meta: null }, false],
  ])('requireSealedVaultFile: %s is accepted = %s', (_case, file, accepted) => {
    if (accepted) expect(() => requireSealedVaultFile(file)).not.toThrow();
    else expect(() => requireSealedVaultFile(file)).toThrow(UNSEALED_FILE_MESSAGE);
  });
});

describe('sha256Hex', () => {
  it.each([
    ['', 'e3b0c44298fc1c149afbf4c8996fb92427ae41e4649b934ca495991b7852b855'],
    ['abc', 'ba7816bf8f01cfea414140de5dae2223b00361a396177a9cb410ff61f20015ad'],
  ])('hashes %j to the standard digest', async (text, digest) => {
    expect(await sha256Hex(utf8Encode(text))).toBe(digest);
  });
});
