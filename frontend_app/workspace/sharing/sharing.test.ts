import { describe, expect, it } from 'vitest';
import type { MapDocument } from '../document';
import { initialShareExportForm, shareExpiry, shareExportName, shareFormProblem } from './shareExport';
import { pointAtCopiedFiles, sourceFileIds } from './sharedImport';
import { passphraseHintLine } from './ShareExportsTab';

const NOW = Date.parse('2026-01-01T00:00:00Z');

describe('share export form', () => {
  it.each([
    ['', '', 'A share passphrase is required.'],
    ['            ', '            ', 'A share passphrase is required.'],
    ['elevenchars', 'elevenchars', 'Use a share passphrase of at least 12 characters, or press Generate.'],
    ['twelve chars', 'twelve charz', 'The share passphrase confirmation does not match.'],
    ['twelve chars', 'twelve chars', null],
  ])('passphrase %j / %j → %s', (passphrase, passphraseConfirm, problem) => {
    expect(shareFormProblem({ passphrase, passphraseConfirm })).toBe(problem);
  });

  it.each([
    [{ expiresInDays: '7', neverExpires: false }, '2026-01-08T00:00:00.000Z'],
    [{ expiresInDays: '7', neverExpires: true }, null],
    [{ expiresInDays: '0', neverExpires: false }, null],
    [{ expiresInDays: '-3', neverExpires: false }, null],
    [{ expiresInDays: 'soon', neverExpires: false }, null],
  ])('expiry of %j is %s', (form, expected) => {
    expect(shareExpiry(form, NOW)).toBe(expected);
  });

  it.each([
    ['  Report.qlsshare ', 'Garden', 'Report.qlsshare'],
    ['   ', 'Garden', 'Garden.qlsshare'],
    ['', '', 'vault.qlsshare'],
  ])('name %j for title %j is %s', (name, title, expected) => {
    expect(shareExportName(name, title)).toBe(expected);
  });

  it('starts with a week of validity and files included', () => {
    expect(initialShareExportForm).toMatchObject({ name: 'Encrypted share export.qlsshare', expiresInDays: '7', includeAttachments: true, neverExpires: false });
  });

  it.each([
    ['', '', null],
    ['abc', '', 'Passphrases do not match'],
    ['elevenchars', 'elevenchars', 'Too short — use at least 12 characters, or press Generate.'],
    ['long enough passphrase', 'long enough passphrase', null],
  ])('hint beside the button for %j / %j', (passphrase, passphraseConfirm, line) => {
    expect(passphraseHintLine({ passphrase, passphraseConfirm })).toBe(line);
  });
});

describe('imported share files', () => {
  const document = {
    version: 'tree',
    root: {
      id: 'root',
      text: 'Root\n[Attachment: plan.pdf](attachment://old-plan)',
      attachments: [{ attachment_id: 'old-plan', name: 'plan.pdf', preview_attachment_id: null }],
      children: [
        {
          id: 'n1',
          text: 'Photos',
          notes: 'See [the photo](attachment://old-photo)\nand [gone](attachment://old-gone)',
          image: { thumb: 'data:x', attachment_id: 'old-photo' },
          attachments: [
            { attachment_id: 'old-photo', name: 'photo.png', preview_attachment_id: 'old-preview' },
            { attachment_id: 'old-gone', name: 'gone.txt', preview_attachment_id: null },
          ],
        },
      ],
    },
  } as unknown as MapDocument;

  it('finds the source file behind each shared file by node and name', () => {
    const sources = sourceFileIds(document.root, [
      { id: 's1', name: 'plan.pdf', node_id: null, content_type: '', size_bytes: 1 },
      { id: 's2', name: 'photo.png', node_id: 'n1', content_type: '', size_bytes: 1 },
      { id: 's3', name: 'photo.png', node_id: 'elsewhere', content_type: '', size_bytes: 1 },
    ]);
    expect([...sources]).toEqual([
      ['s1', 'old-plan'],
      ['s2', 'old-photo'],
    ]);
  });

  it('points links, pictures and entries at the copies and drops what was not copied', () => {
    const copied = new Map([
      ['old-plan', 'new-plan'],
      ['old-photo', 'new-photo'],
    ]);
    const imported = pointAtCopiedFiles(document, copied);
    const child = imported.root.children![0];
    expect(imported.root.text).toBe('Root\n[Attachment: plan.pdf](attachment://new-plan)');
    expect(child.notes).toBe('See [the photo](attachment://new-photo)');
    expect(child.image!.attachment_id).toBe('new-photo');
    expect(child.attachments).toEqual([{ attachment_id: 'new-photo', name: 'photo.png', preview_attachment_id: null }]);
    expect(document.root.children![0].image!.attachment_id).toBe('old-photo');
  });
});
