import { describe, expect, it } from 'vitest';
import type { Rect } from './boardGeometry';
import { layerShows, type ScreenView } from './WorldLayer';

// A layer drawn at zoom 1 with the world origin at the screen's top-left holds the world from
// -384 to 1384 across and -384 to 1184 down (the screen, 1000 × 800, plus its margin).
const drawn = { x: 0, y: 0, zoom: 1 };
const view = (x: number, y: number, zoom: number): ScreenView => ({ camera: { x, y, zoom }, width: 1000, height: 800 });
const content = (rect: Rect | null) => () => rect;
const smallBoard: Rect = { left: 0, top: 0, right: 900, bottom: 700 };
const wideBoard: Rect = { left: -5000, top: -5000, right: 5000, bottom: 5000 };

describe('reusing the drawn world', () => {
  it.each([
    ['at rest, a pan within the margin', view(-300, 200, 1), false, null, true],
    ['at rest, a pan beyond the margin', view(-500, 0, 1), false, null, false],
    ['at rest, any other zoom', view(0, 0, 1.01), false, null, false],
    ['moving, zoomed in (the screen sees less)', view(-500, -400, 2), true, null, true],
    ['moving, zoomed out where only empty world is uncovered', view(300, 240, 0.4), true, smallBoard, true],
    ['moving, zoomed out where content is uncovered', view(300, 240, 0.4), true, wideBoard, false],
    ['moving, zoomed out without known content', view(300, 240, 0.4), true, null, false],
    ['moving, scaled beyond the limit', view(0, 0, 4.5), true, null, false],
    ['moving, content entirely off screen', view(300, 240, 0.4), true, { left: 8000, top: 8000, right: 9000, bottom: 9000 }, true],
  ] as const)('%s', (_, screen, moving, bounds, expected) => {
    expect(layerShows(drawn, screen, moving, content(bounds))).toBe(expected);
  });
});
