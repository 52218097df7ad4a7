import { gridColumns, groupLines, lineOffsets, linesBetween, nextDrawnRange } from './listWindow';

describe('list window', () => {
  it.each([
    ['a phone', 358, 1],
    ['just under two cards', 975, 1],
    ['two cards at a desktop width', 992, 2],
    ['a wide screen', 1600, 3],
    ['before the list is laid out', 0, 1],
  ])('the grid takes its column count from its width: %s', (_name, width, columns) => {
    expect(gridColumns(width)).toBe(columns);
  });

  it('groups cards in lines of the column count, the last line short', () => {
    expect(groupLines(['a', 'b', 'c', 'd', 'e'], 2)).toEqual([['a', 'b'], ['c', 'd'], ['e']]);
    expect(groupLines(['a', 'b'], 0)).toEqual([['a'], ['b']]);
  });

  it('places measured lines at their heights and the others at the estimate', () => {
    const offsets = lineOffsets(['a', 'b', 'c', 'd'], new Map([['b', 300], ['d', 50]]), 100);
    expect([...offsets]).toEqual([0, 100, 400, 500, 550]);
  });

  // Lines of 100 px: 0-100, 100-200, ... 900-1000.
  const tenLines = lineOffsets(Array.from({ length: 10 }, (_, i) => `l${i}`), new Map(), 100);
  it.each([
    ['the top of the list', 0, 250, { start: 0, end: 3 }],
    ['a view starting on a line boundary', 300, 450, { start: 3, end: 5 }],
    ['a view above the list', -500, -100, { start: 0, end: 1 }],
    ['a view past the end', 1200, 1500, { start: 9, end: 10 }],
    ['a view larger than the list', -100, 5000, { start: 0, end: 10 }],
  ])('draws the lines that reach into the view: %s', (_name, top, bottom, range) => {
    expect(linesBetween(tenLines, top, bottom)).toEqual(range);
  });

  it('an empty list draws nothing', () => {
    expect(linesBetween(lineOffsets([], new Map(), 100), 0, 900)).toEqual({ start: 0, end: 0 });
  });

  // A hundred lines of 100 px, a screen of 1,000 px: half a screen beyond the view is 5 lines.
  const hundredLines = lineOffsets(Array.from({ length: 100 }, (_, i) => `l${i}`), new Map(), 100);
  it.each([
    ['the first view draws half a screen beyond it', { start: 0, end: 1 }, 0, { start: 0, end: 16 }],
    ['a small scroll down adds only the lines that came near', { start: 0, end: 15 }, 120, { start: 0, end: 17 }],
    ['lines above stay while they are within two screens', { start: 0, end: 30 }, 1900, { start: 0, end: 35 }],
    ['once they are further, all beyond one and a half screens go', { start: 0, end: 30 }, 2100, { start: 6, end: 37 }],
    ['scrolling back up adds lines above, one by one', { start: 30, end: 50 }, 3400, { start: 29, end: 50 }],
    ['a jump far away draws the new place only', { start: 0, end: 20 }, 8000, { start: 75, end: 96 }],
  ])('draws as the view moves: %s', (_name, current, top, next) => {
    expect(nextDrawnRange(current, hundredLines, top, top + 1000, 1000)).toEqual(next);
  });

  it.each([
    ['lines above stay while they are within one screen', { start: 0, end: 25 }, 950, { start: 0, end: 25 }],
    ['once they are further, all beyond three quarters of a screen go', { start: 0, end: 25 }, 1100, { start: 3, end: 27 }],
    ['lines below go the same way when scrolling back up', { start: 30, end: 60 }, 3500, { start: 30, end: 53 }],
  ])('a list that keeps lines for one screen: %s', (_name, current, top, next) => {
    expect(nextDrawnRange(current, hundredLines, top, top + 1000, 1000, 1)).toEqual(next);
  });

  it.each([
    ['the first view draws a quarter screen beyond it', { start: 0, end: 1 }, 0, { start: 0, end: 13 }],
    ['a small scroll down adds only the lines that came near', { start: 0, end: 13 }, 120, { start: 0, end: 14 }],
    ['lines above beyond two fifths of a screen go', { start: 0, end: 20 }, 1000, { start: 7, end: 23 }],
  ])('a list that draws a quarter screen ahead and keeps lines for two fifths: %s', (_name, current, top, next) => {
    expect(nextDrawnRange(current, hundredLines, top, top + 1000, 1000, 0.4, 0.25)).toEqual(next);
  });
});
