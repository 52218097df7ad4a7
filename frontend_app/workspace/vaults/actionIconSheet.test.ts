// @vitest-environment jsdom
import { describe, expect, it } from 'vitest';
import { actionIconStyles } from './actionIconSheet';

/** The picture a rule of the sheet draws for `selector`, as a parsed SVG document. */
function pictureFor(selector: string): Document {
  const rule = actionIconStyles()
    .split('\n')
    .find((line) => line.startsWith(`${selector}{`));
  expect(rule, selector).toBeDefined();
  const encoded = /url\("data:image\/svg\+xml,([^"]+)"\)/.exec(rule!)![1];
  return new DOMParser().parseFromString(decodeURIComponent(encoded), 'image/svg+xml');
}

describe('action icon sheet', () => {
  it.each([
    [':root:not(.light) .action-icon--rename', '#94a3b8'],
    [':root:not(.light) .action-icon--open:hover', '#ffffff'],
    [':root:not(.light) .action-icon--delete', '#94a3b8'],
    [':root.light .action-icon--share', '#475569'],
    [':root.light .action-icon--history:hover', '#0f172a'],
    [':root.light .action-icon--delete', '#dc2626'],
    [':root.light .action-icon--delete:hover', '#dc2626'],
  ])('%s draws a whole outline in %s', (selector, color) => {
    const svg = pictureFor(selector);
    expect(svg.getElementsByTagName('parsererror')).toHaveLength(0);
    expect(svg.documentElement.getAttribute('stroke')).toBe(color);
    expect(svg.documentElement.children.length).toBeGreaterThan(0);
  });
});
