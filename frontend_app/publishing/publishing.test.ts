// @vitest-environment jsdom
import { describe, expect, it } from 'vitest';
import { effectiveBranding, validatePublicationPayload } from './publicFetch';
import { countNodes, embedCode, formatPublicSize, reportPageAddress } from './publicFormat';

const tree = { version: 'tree', root: { id: 'root', text: 'Root', children: [] } };

describe('validatePublicationPayload', () => {
  it.each([
    ['not an object', 'text'],
    ['a list', [1]],
    ['a later format', { format: 'quorrelstead-publication-v2', tree }],
    ['a format with extra space', { format: 'quorrelstead-publication-v1 ', tree }],
    ['no tree', { format: 'quorrelstead-publication-v1' }],
    ['a tree without root', { format: 'quorrelstead-publication-v1', tree: { version: 'tree' } }],
    ['a root that is text', { format: 'quorrelstead-publication-v1', tree: { root: 'x' } }],
  ])('refuses %s', (_name, value) => {
    expect(validatePublicationPayload(value)).toBeNull();
  });

  it('fills the members a payload leaves out or gets wrong', () => {
    expect(validatePublicationPayload({ format: 'quorrelstead-publication-v1', tree, title: 5, attachments: 'x' })).toEqual({
      format: 'quorrelstead-publication-v1',
      title: 'Untitled map',
      exported_at: '',
      tree,
      attachments: [],
    });
  });
});

describe('effectiveBranding', () => {
  it.each([
    [{}, 'quorrelstead'],
    [{ show_branding: true }, 'quorrelstead'],
    [{ show_branding: false }, 'none'],
    [{ show_branding: false, branding: { mode: 'custom' as const, tagline: 't', logo_url: null } }, 'custom'],
  ])('%j shows mode %s', (publication, mode) => {
    expect(effectiveBranding(publication).mode).toBe(mode);
  });
});

describe('public page formatting', () => {
  it.each([
    [0, '0 B'],
    [1023, '1023 B'],
    [1024, '1 KB'],
    [1536, '2 KB'],
    [1024 * 1024 - 1, '1024 KB'],
    [5 * 1024 * 1024, '5 MB'],
  ])('size %d reads %s', (bytes, text) => {
    expect(formatPublicSize(bytes)).toBe(text);
  });

  it('counts the root and every descendant, a node without children as a leaf', () => {
    expect(countNodes({ id: 'r', text: '' } as never)).toBe(1);
    expect(
      countNodes({ id: 'r', text: '', children: [{ id: 'a', text: '', children: [{ id: 'b', text: '' }] }, { id: 'c', text: '' }] } as never),
    ).toBe(4);
  });

  it('keeps an id with quotes and markup inside one iframe attribute', () => {
    const code = embedCode('https://maps.example', 'a"b onload="x<y>&');
    const host = new DOMParser().parseFromString(code, 'text/html').body;
    const frames = host.querySelectorAll('iframe');
    expect(frames).toHaveLength(1);
    expect(frames[0].getAttributeNames()).toEqual(['src', 'width', 'height', 'style', 'loading', 'allowfullscreen']);
    expect(frames[0].getAttribute('src')).toBe(`https://maps.example/embed/${encodeURIComponent('a"b onload="x<y>&')}`);
  });

  it('sends the report to the contact page with the publication id', () => {
    const url = new URL(reportPageAddress('id&x=1'));
    expect(url.pathname).toBe('/contact/');
    expect(url.searchParams.get('subject')).toBe('Report a published map');
    expect(url.searchParams.get('ref')).toBe('id&x=1');
  });
});
