// Fixed values sealed by a second, independent implementation (OpenSSL), with the master key
// and share key computed by the reference Argon2 command-line tool. Our code must open them
// exactly; any change to a label, layout or key derivation breaks these tests.

/** Password ' Grüße, Welt! ' (leading and trailing space kept) with the account defaults. */
export const accountSecret = {
  password: ' Grüße, Welt! ',
  saltBase64: 'c2FsdC0wMTIzNDU2Nzg5YQ==',
  masterKeyHex: '1826d9416aad0bc3a83f53a9cf84d72f5a0d08eb33d33fbf003b9142ae2bec73',
  authToken: '07136712719fe729042771d3a8dfdd8b032e2370a81c1956845cc1f23d393813',
  titleKeyHex: '0cf4685f82e90029f2be8d6d2be88759c20c096fa84290445c0c9d09746ef87c',
  attachmentWrapKeyHex: 'ffcceb533846a789f2d389554bba77d49bdff320e654ae0d8a82a9120826e532',
};

/** A vault title sealed under the title key of `accountSecret`. */
export const sealedTitle = {
  text: 'Nordlicht — Grüße ✓',
  sealedBase64: 'ABEiM0RVZneImaq79JBjxc5S48BC+vM/qwqvBRmyfQEReu21gfZDnM+G2VJ2XyJ18bKQeso=',
};

/** One file sealed under its own key, with that key wrapped both ways under `accountSecret`. */
export const sealedAttachment = {
  plainBase64: 'JVBERi0xLjQKYXR0YWNobWVudCBmaXh0dXJlCg==',
  boxBase64: 'Dw4NDAsKCQgHBgUEOXyQKxu4B/NkMFAfuSqoS5+39A9R5gpF3wOKgQOlAYF7YikKjxJXW3ibYAA=',
  wrappedKeyHkdf: 'oKGio6SlpqeoqaqrDmSPx2NNFcGHnnflizM2eFCpMIAtGBpQXazxHt7B074Ek/+XnLtYAPEQ50ExMGnw',
  wrappedKeyLegacy: 'sLGys7S1tre4ubq7fRTd0f/mPKQZpLmHNZYmCrG7AYl9GvQnZHpfDH354YnJnAlMewchIB0SeVLzZMtZ',
};

/** An envelope for a recipient whose key pairs come from fixed seeds, and a blob under its data key. */
export const sealedEnvelope = {
  recipientClassicalPrivateHex: '6465666768696a6b6c6d6e6f707172737475767778797a7b7c7d7e7f80818283',
  recipientPqSeedHex: [
    'c8c9cacbcccdcecfd0d1d2d3d4d5d6d7d8d9dadbdcdddedfe0e1e2e3e4e5e6e7e8e9eaebecedeeeff0f1f2f3f4f5f6f7f8f9',
    'fafbfcfdfeff0001020304050607',
  ].join(''),
  recipientPqPublicSha256: 'f661bc3e1fea58fff78e27e8fe7ae6b1f20a239395bac34f4aafa13b80374f22',
  ephClassicalPublic: 'B6N8vBQgk8i3VdwbEOhstCY3StFqqFPtC9/AsrhtHHw=',
  ephPqCiphertext: [
    'S0kCNGFIOf2DH3XSAd/SbWd15SKwma8GghXabw7mK/CHl+/Lb7uD19U6M1hBABOJM5jDB4xVGXADrfPB7wo9TfX4NJsv75HuGSEH',
    '7cRImADtvnsByrDvvdaA/xfdLyLR4ZhT1+8QZblRuswOwtGljhS3PnRjOy9P3Mwys+9GA81dVU/F5J9/eosUcANRSMUlGpa3TibG',
    'GjX0+TuukddwUF2k5isL2YkQflfNE5CeyDFlUHkr5sR0RfIuQXltnXJ/O+yxXdB4zfklVGAPeXKPwim2TOZTY1w3XLwwFJtC78+r',
    'dlilvO1vhcZpVzsr+qOcmTb4hPtFcI2gW3yKjm7JKwS4YZbonym4fSbDEkUcr5Qlg/W6NokoY5WgFMXuKxUWX01whLYtn+JbTlzd',
    'fnwjD676E42vmZtvxKlOye28KPbLUIXn+sw1cXQlav87l4kPb7MvWLBdKu0WMZHh2ydxCm/jG5W09OhkiATxRNNS9Gvmp7T5SiOQ',
    '9d6tdxlyZaRqurFYta4BSjLIZwNC/NoN3qqNiuVday8hocorTm3H36wvnf4tpO2WoJTcI6aOMI7P+xk24b9EIdBeyBDdhODzSky/',
    'n2j8urm5gf/Z89deYnvGfBYLIOmeQ2AgPcTtd2ea1dxTdQB3PuM8+qWQ6g/LsZZRGNPtuAHWKOZPR3ecjB4PuiMM2rEmst4AhYNp',
    'mA8Iprr1syGM0tYsp+3fJM1rlyKASCLaii+5ZV/FCI4Yf/RjXTh3ulEuMos4UUZyR3/EhXbElcBp+GRu9pSZI4axkfPkSgyZO3kw',
    'b6HuvXjOAC8xBFH3LVhks+PzlPlazrXlYHyzu4fWdvTp/UaBB2V7JJMC0ivAQBjmTLaWIit8rUFk4+FV3bTk4CtWbSnjdTkhJFco',
    '2K0ZCKj5MTcmjL52P+D04wiXwtsnIdGSk/6DeV9Xzb3trJoM+LyIlFyurNQIJ+UvwMi/i/F6IEg7tlhUrkHWzPBswdKXG6WkI3u8',
    'KNb+RTx67Ocgunv35R/QgE5+bYE1ktjvdYhNIc75Wdh5bZxoUwFBxAgQn+u76x5rDcJpqkhNYxJXJUn7WsCnZsd8xo3AAE8kTykX',
    'tCNppkN8HwNKOtBdfs6rkMe77Z/So5RYo76g9d+Mg1OmjR2WKz2liKZM+PlkrcvYgkJKtwbK8mOz1NMlt8K5TXRcmU4J9lc3M1VB',
    'yZQqSixtumwMhPbIdaOAUWavfdOclcRIYp/1WSuwK3F+T5sZQG72nJOqWU4CxrQ8LnuABRrzD/FNxl/z7YPpQQfSY77u7LgF70tj',
    'zDqsD/K9gDflGS+H3hlDaBLiJGLTAnfNt8h2NoW0M+nxTXxcfnpRtlnBGjBXu+4LdLk9/mNwLaemxJ75w0ZnVEJcSj4dolMn+7bu',
    '3ZlKE4x9/IMSTTYiBe5BJl3UCTMrSM/HKMlOLvx5gukkwKLmA+k=',
  ].join(''),
  wrappedDek: 'wMHCw8TFxsfIycrLdQS7h2yAHDNQvXuExcjh/msLcTuHkiTEs7SHIkgfB+gWT8CiFklrSuWh4QVngIsn',
  dekHex: '2a9932ab2bb3bc036b3e7c49354db6dfd003720ce081ec4864d24d21f9eac9ef',
  blobBase64: [
    '0NHS09TV1tfY2drb+g8N1hbfkP85n0p4Jbg6XucNjIzFbhaWyDwAcc02IeZq8drJPW8H+edkxIO7E+GoguBg01sE4/hBeOCeVWEc',
    'VydH7NkpBEEviEpbhD+WXH9q5fVKcqnuurMfehXjHOJ41HlB2xpPiCT+P6u/Zin8r8oi+gx29KjnJeczIQcKZw==',
  ].join(''),
  blobDocumentText: '{"version":"tree","root":{"id":"root","text":"Plan","children":[{"id":"n1","text":"Schritt 1","children":[]}]}}',
};

/** A share payload and one shared file under the key of the passphrase and salt below (65536 KiB, 3 passes, 1 lane). */
export const sealedShare = {
  passphrase: 'abcde-fghjk-mnpqr-stuvw',
  keyHex: 'bf2a0969d85c9ab8360007e829f21494587e1807091170affc297587e006c3ae',
  meta: {
    format: 'quillmoss-share-v1',
    algorithm: 'aes-256-gcm',
    kdf: 'argon2id',
    salt_b64: 'c2hhcmUtc2FsdC0xNmJ5dA==',
    memory_kib: 65536,
    iterations: 3,
    parallelism: 1,
  },
  payloadBase64: [
    '4OHi4+Tl5ufo6errgJEGa8sU6vz3MMov5a5KRFmCCy8ndfoDZBykTBWJvWQtPfv5ltzsTOtPD71qM8V4BniPaungXrFOcmDFE8MO',
    'HOfr/rlX1wTi5pHpToJoxwmcoOTLmfLRG/SBp6wD2nnizj6CdJMwo8VD3xm7KGXiSBjeA8/PNTxk5As0pker+QoPQ4x5dOcddPAm',
    'sd3JF5RqC9gzpg7qTUBQkO0qTanRHI+mCSL950ZBfaSc',
  ].join(''),
  payloadText: '{"kind":"map","title":"Geteilt","document":{"version":"tree","root":{"id":"root","text":"Plan","children":[{"id":"n1","text":"Schritt 1","children":[]}]}}}',
  fileBase64: '8PHy8/T19vf4+fr7NMn1QxQOh/skMx0e+wieXvZYG7hk2YbkLSI+I14AxB4S',
  fileText: 'shared file bytes',
};
