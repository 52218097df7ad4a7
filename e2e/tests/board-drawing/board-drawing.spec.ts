import { expect, test } from '@playwright/test';
import { useDrawingHarness } from '../../fixtures/drawingHarness';

// The board engine in Chromium: once a zoom comes to rest the world is drawn again sharp over
// several frames, tile by tile, and an edit draws it again only where it changed; either way the
// result must be the picture a direct redraw gives.

const openHarness = useDrawingHarness('workspace/boards/testing', 'boardDrawingHarness');

// Cards in a grid with pictures and documents among them, strings between neighbours and across,
// some labelled (one label long), and a selected card and string with their glows.
const COLUMNS = 6;
const board = {
  version: 'board',
  cards: Array.from({ length: 36 }, (_, i) => {
    const at = { id: `item-${i}`, x: (i % COLUMNS) * 300, y: Math.floor(i / COLUMNS) * 230 };
    if (i % 7 === 3) return { ...at, type: 'image', src: '', label: `Photo ${i}`, width: 200, height: 150 };
    if (i % 7 === 5) return { ...at, type: 'pdf', src: '', label: `Report ${i}`, pageCount: i, width: 200, height: 200 };
    return { ...at, type: 'card', title: `Witness ${i}`, body: `Saw the lamp lit at ${i} past nine, then the door close twice.`, color: ['default', 'red', 'blue', 'green'][i % 4] };
  }),
  connections: Array.from({ length: 40 }, (_, i) => ({
    id: `string-${i}`,
    sourceId: `item-${i % 36}`,
    targetId: `item-${(i * 7 + 1) % 36}`,
    color: ['red', 'blue', 'green', 'yellow', 'purple', 'white'][i % 6],
    label: i === 4 ? 'the long way round by the harbour wall, past the lighthouse and back along the quay' : i % 3 === 0 ? 'met' : '',
  })),
};
const selected = { items: ['item-14'], strings: ['string-4'] };

const zoomSteps = (x: number, y: number, multiplier: number, count: number) => Array.from({ length: count }, () => ({ x, y, multiplier }));
const panSteps = (dx: number, dy: number, count: number) => Array.from({ length: count }, () => ({ dx, dy }));

const cases = [
  { name: 'zoomed in close, with shadows, text and labels', camera: { x: -300, y: -200, zoom: 1 }, steps: zoomSteps(450, 300, 1.14, 4), scale: 1 },
  { name: 'zoomed out far, with items and strings drawn in batches, dark', camera: { x: 100, y: 60, zoom: 0.4 }, steps: zoomSteps(450, 300, 1 / 1.14, 6), scale: 1, light: false },
  { name: 'on a screen of two device pixels a CSS pixel', camera: { x: -300, y: -200, zoom: 1 }, steps: zoomSteps(300, 200, 1.14, 3), scale: 2 },
  { name: 'after a flight that fits the board', camera: { x: 700, y: 450, zoom: 0.15 }, steps: 'fit' as const, scale: 1 },
  { name: 'panned while the sharp picture is drawn', camera: { x: -300, y: -200, zoom: 1 }, steps: zoomSteps(450, 300, 1.14, 3), scale: 1, during: { after: 0, pan: { dx: 37, dy: -23 } } },
  { name: 'captured while the sharp picture is drawn', camera: { x: -300, y: -200, zoom: 1 }, steps: zoomSteps(200, 150, 1.14, 2), scale: 1, during: { after: 0, capture: true } },
  // Tiles are put on the screen one by one over what the last whole frame drew; the screen as the
  // last tile leaves it, before anything is drawn whole again, must already be the full picture.
  { name: 'as the last tile leaves the screen, close', camera: { x: -300, y: -200, zoom: 1 }, steps: zoomSteps(450, 300, 1.14, 4), scale: 1, framesAfter: 0 },
  { name: 'as the last tile leaves the screen, far and dark, two device pixels a CSS pixel', camera: { x: 100, y: 60, zoom: 0.4 }, steps: zoomSteps(450, 300, 1 / 1.14, 6), scale: 2, light: false, framesAfter: 0 },
];

// Motions that leave the world drawn around the screen: what shows meanwhile is the earlier
// picture shifted or scaled, with the uncovered part drawn a few tiles a frame, never the whole
// world at once; once all is drawn the screen is the direct redraw. No pan on the way blanks or
// covers what the frame before it showed right.
const leavingCases = [
  { name: 'a fast pan across and down the board', camera: { x: -100, y: -50, zoom: 1 }, steps: panSteps(-70, -40, 14), scale: 1 },
  { name: 'a pan out and back, two device pixels a CSS pixel', camera: { x: -100, y: -50, zoom: 1 }, steps: [...panSteps(-90, 0, 8), ...panSteps(90, 30, 8)], scale: 2 },
  { name: 'a pan far out, dark', camera: { x: -100, y: -50, zoom: 1 }, steps: panSteps(-90, -50, 16), scale: 1, light: false },
  { name: 'a pan by fractions of a pixel', camera: { x: -100.25, y: -50.5, zoom: 1 }, steps: panSteps(-60.3, -35.7, 14), scale: 1 },
  // The picture keeps what it holds where it lies and only its origin moves, so a pan that leaves
  // it puts the edges where its store wraps around on the screen, through cards and strings: one
  // long step leaves them across the middle (the part held on one side, tiles on the other); a
  // longer one back draws all the screen in tiles cut by them.
  { name: 'one long step, the picture wrapped through the middle of the screen', camera: { x: -100, y: -50, zoom: 1 }, steps: [{ dx: -800, dy: -500 }, { dx: -10, dy: -10 }], scale: 1 },
  { name: 'a long step out and a longer one back, the picture wrapped near the corner', camera: { x: -100, y: -50, zoom: 1 }, steps: [{ dx: -800, dy: -500 }, { dx: 1300, dy: 900 }], scale: 1 },
  { name: 'a pan away and back, past the store twice over', camera: { x: -100, y: -50, zoom: 1 }, steps: [...panSteps(-96, -24, 24), ...panSteps(96, 24, 24)], scale: 1 },
  { name: 'a zoom out to the farthest', camera: { x: -300, y: -200, zoom: 1.2 }, steps: zoomSteps(450, 300, 1 / 1.14, 22), scale: 1 },
  { name: 'a zoom in from far away', camera: { x: 400, y: 250, zoom: 0.1 }, steps: zoomSteps(450, 300, 1.14, 22), scale: 1 },
  { name: 'a pan while a far zoom out runs', camera: { x: -300, y: -200, zoom: 1.2 }, steps: [...zoomSteps(450, 300, 1 / 1.14, 12), ...panSteps(60, 40, 6)], scale: 1 },
];

for (const { name, camera, steps, scale, light = true } of leavingCases) {
  test(`leaving the drawn world never draws it whole, and settles on a direct redraw: ${name}`, async ({ browser }) => {
    // Every pan step is checked against two direct redraws of the screen: slow at two device pixels on a busy machine.
    test.slow();
    const context = await browser.newContext({ viewport: { width: 900, height: 600 }, deviceScaleFactor: scale });
    const page = await context.newPage();
    try {
      await openHarness(page);
      await page.evaluate(([b, c, s, l]) => (window as any).boardDrawingHarness.open(b, c, s, l), [board, camera, selected, light] as const);
      await page.evaluate(([s]) => (window as any).boardDrawingHarness.zoomAndSettle(s, undefined, 0, true), [steps] as const);
      const largest: number = await page.evaluate(() => (window as any).boardDrawingHarness.largestDrawingShare());
      expect(largest).toBeGreaterThan(0);
      expect(largest).toBeLessThan(0.5);
      const lost: number = await page.evaluate(() => (window as any).boardDrawingHarness.largestHeldContentLost());
      expect(lost).toBeLessThan(0.0001);
      const differing: number = await page.evaluate(() => (window as any).boardDrawingHarness.compareWithFullRedraw(8));
      expect(differing).toBeLessThan(0.0004);
    } finally {
      await context.close();
    }
  });
}

for (const { name, camera, steps, scale, during, light = true, framesAfter } of cases) {
  test(`after a zoom the world drawn tile by tile equals a direct redraw: ${name}`, async ({ browser }) => {
    const context = await browser.newContext({ viewport: { width: 900, height: 600 }, deviceScaleFactor: scale });
    const page = await context.newPage();
    try {
      await openHarness(page);
      await page.evaluate(([b, c, s, l]) => (window as any).boardDrawingHarness.open(b, c, s, l), [board, camera, selected, light] as const);
      const frames: number = await page.evaluate(([s, p, f]) => (window as any).boardDrawingHarness.zoomAndSettle(s, p, f), [steps, during, framesAfter] as const);
      // The sharp picture came in tiles after the camera rested, not at once; a capture finishes it there and then.
      expect(frames).toBeGreaterThan(0);
      if (during && 'capture' in during) expect(frames).toBe(during.after + 1);
      const differing: number = await page.evaluate(() => (window as any).boardDrawingHarness.compareWithFullRedraw(8));
      expect(differing).toBeLessThan(0.0004);
    } finally {
      await context.close();
    }
  });
}

// Pressing a card lifts it (and the rest of the selection) out of the drawn world, which is drawn
// again only where they and their strings were and where the selected card lost its selection,
// over the first frames of the drag; the card follows the pointer once that is done, and no frame
// after shows it where it was too. The release puts them back only where they now lie. Cards are 300 apart, so a move of 200 drops
// one over its neighbour, on top of it.
const dragCases = [
  { name: 'close, a card dropped over its neighbour', camera: { x: -300, y: -200, zoom: 1 }, scale: 1, from: { x: 420, y: 110 }, to: { x: 620, y: 150 } },
  { name: 'close, while the card is still held', camera: { x: -300, y: -200, zoom: 1 }, scale: 1, from: { x: 420, y: 110 }, to: { x: 620, y: 150 }, release: false },
  // From far away items are drawn in batches by colour: the dropped card and the one under it differ in colour.
  { name: 'far and dark, a card dropped over a card of another colour', camera: { x: 100, y: 60, zoom: 0.15 }, scale: 1, from: { x: 208, y: 106 }, to: { x: 248, y: 112 }, light: false },
  { name: 'two device pixels a CSS pixel, the selected card dragged with a card added by Shift', camera: { x: -300, y: -200, zoom: 1 }, scale: 2, from: { x: 720, y: 340 }, to: { x: 620, y: 400 }, shift: true },
  // Pressed and released while the sharp picture after a zoom is still being drawn tile by tile:
  // the tiles drawn so far and those still to come both hold the edit.
  { name: 'while the world is drawn again sharp after a zoom', camera: { x: -300, y: -200, zoom: 1 }, scale: 1, from: { x: 420, y: 110 }, to: { x: 620, y: 150 }, zoomFirst: 1.14 },
  // Pressed the frame after a pan leaves the drawn world, where the tiles it uncovered are still to come.
  { name: 'while the world a pan uncovered is still being drawn', camera: { x: -300, y: -200, zoom: 1 }, scale: 1, from: { x: 620, y: 110 }, to: { x: 820, y: 150 }, panFirst: { dx: -420, dy: 0 } },
];

for (const { name, camera, scale, from, to, release = true, shift = false, light = true, zoomFirst = 0, panFirst = null } of dragCases) {
  test(`after a card is pressed and dragged, the world drawn again where it changed equals a direct redraw: ${name}`, async ({ browser }) => {
    const context = await browser.newContext({ viewport: { width: 900, height: 600 }, deviceScaleFactor: scale });
    const page = await context.newPage();
    try {
      await openHarness(page);
      await page.evaluate(([b, c, s, l]) => (window as any).boardDrawingHarness.open(b, c, s, l), [board, camera, selected, light] as const);
      const moves: { comparedFrames: number; largestOff: number } = await page.evaluate(
        ([f, t, options]) => (window as any).boardDrawingHarness.drag(f, t, { ...options, steps: 8 }),
        [from, to, { shift, release, zoomFirst, panFirst }] as const,
      );
      // After a zoom the screen shows a scaled picture until the sharp one is drawn: no frame to compare then.
      if (!zoomFirst) expect(moves.comparedFrames).toBeGreaterThan(0);
      expect(moves.largestOff).toBeLessThan(0.001);
      // Each changed cell is drawn clipped to itself, and a curve cut at a cell's edge is smoothed
      // a little differently along its length: more such edge pixels than tiles leave, still far
      // fewer than a missing string, label or selection outline would.
      const differing: number = await page.evaluate(() => (window as any).boardDrawingHarness.compareWithFullRedraw(8));
      expect(differing).toBeLessThan(0.001);
    } finally {
      await context.close();
    }
  });
}
