// @vitest-environment jsdom
import { describe, expect, it } from 'vitest';
import { actionIconStyles, type IconRasterizer } from './actionIconSheet';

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

  const ruleOf = (sheet: string, selector: string) => sheet.split('\n').find((line) => line.startsWith(`${selector}{`))!;

  it('puts the bitmaps after the SVG, each scale in its colour, and keeps the SVG alone where none could be drawn', () => {
    const drawn: IconRasterizer = (paths, color, scale) => `data:image/png;base64,${btoa(`${paths.length}${color}@${scale}`)}`;
    const rule = ruleOf(actionIconStyles(drawn), ':root.light .action-icon--delete');
    const [svg, bitmaps] = rule.split(';background-image:');
    expect(svg).toContain('data:image/svg+xml');
    expect(bitmaps).toBe(`image-set(url("data:image/png;base64,${btoa('5#dc2626@1')}") 1x,url("data:image/png;base64,${btoa('5#dc2626@2')}") 2x)}`);

    const undrawn = ruleOf(actionIconStyles(() => null), ':root.light .action-icon--delete');
    expect(undrawn).toBe(ruleOf(actionIconStyles(), ':root.light .action-icon--delete'));
    expect(undrawn).not.toContain('image-set');
  });
});
