// @vitest-environment jsdom
import { act, cleanup, render } from '@testing-library/react';
import { afterEach, beforeEach, describe, expect, it, vi } from 'vitest';
import { CardLine } from './CardLine';
import { makeVaultDraft } from './vaultDrafts';

const rows = ['a', 'b', 'c'].map((id) => makeVaultDraft({ id, title_encrypted: '', created_at: '', updated_at: '' }, `Vault ${id}`, '', null, '#123456'));
const drawnTitles = (container: HTMLElement) => [...container.querySelectorAll('[data-card]')].map((card) => card.textContent);
// A card put in hidden has its place in the line but is not painted yet.
const shownTitles = (container: HTMLElement) =>
  [...container.querySelectorAll<HTMLElement>('[data-card]')].filter((card) => card.parentElement!.style.visibility !== 'hidden').map((card) => card.textContent);

let frames: FrameRequestCallback[] = [];
let frameTime = 0;
const nextFrame = () =>
  act(() => {
    const due = frames;
    frames = [];
    frameTime += 16;
    due.forEach((callback) => callback(frameTime));
  });

beforeEach(() => {
  frames = [];
  vi.stubGlobal('requestAnimationFrame', (callback: FrameRequestCallback) => frames.push(callback));
  vi.stubGlobal('cancelAnimationFrame', () => {});
});
afterEach(() => {
  cleanup();
  vi.unstubAllGlobals();
  vi.restoreAllMocks();
});

const lineOf = (line: typeof rows) => (
  <CardLine line={line} columns={3} lineKey={line.map((row) => row.id).join('|')} lineRef={() => {}} renderCard={(row) => <article data-card>{row.title}</article>} />
);

function drawLine(top: number) {
  vi.spyOn(HTMLElement.prototype, 'getBoundingClientRect').mockReturnValue({ top, bottom: top + 600 } as DOMRect);
  return render(lineOf(rows));
}

describe('a line of cards', () => {
  it('on screen shows all its cards at once', () => {
    const { container } = drawLine(100);
    expect(drawnTitles(container)).toEqual(['Vault a', 'Vault b', 'Vault c']);
    expect(shownTitles(container)).toEqual(['Vault a', 'Vault b', 'Vault c']);
  });

  it.each([
    ['below the view', 1200],
    ['above the view', -900],
  ])('%s puts in one card per two frames, in order, each hidden for a frame first', (_place, top) => {
    const { container } = drawLine(top);
    const steps: [string[], string[]][] = [];
    for (let frame = 0; frame < 6; frame += 1) {
      steps.push([drawnTitles(container), shownTitles(container)]);
      nextFrame();
    }
    expect(steps).toEqual([
      [['Vault a'], []],
      [['Vault a'], ['Vault a']],
      [['Vault a', 'Vault b'], ['Vault a']],
      [['Vault a', 'Vault b'], ['Vault a', 'Vault b']],
      [['Vault a', 'Vault b', 'Vault c'], ['Vault a', 'Vault b']],
      [['Vault a', 'Vault b', 'Vault c'], ['Vault a', 'Vault b', 'Vault c']],
    ]);
    expect(frames).toHaveLength(0);
  });

  it('shows the rest at once when it comes on screen part way', () => {
    const { container } = drawLine(1200);
    nextFrame();
    nextFrame();
    vi.spyOn(HTMLElement.prototype, 'getBoundingClientRect').mockReturnValue({ top: 300, bottom: 900 } as DOMRect);
    nextFrame();
    expect(drawnTitles(container)).toEqual(['Vault a', 'Vault b', 'Vault c']);
    expect(shownTitles(container)).toEqual(['Vault a', 'Vault b', 'Vault c']);
  });

  it('takes turns with another line coming in off screen: one step per frame in the whole grid', () => {
    vi.spyOn(HTMLElement.prototype, 'getBoundingClientRect').mockReturnValue({ top: 1200, bottom: 1800 } as DOMRect);
    const other = rows.map((row) => ({ ...row, id: `${row.id}2`, title: `${row.title}2` }));
    const { container } = render(
      <>
        {lineOf(rows.slice(0, 2))}
        {lineOf(other.slice(0, 2))}
      </>,
    );
    const shownCounts: number[] = [];
    for (let frame = 0; frame < 6; frame += 1) {
      nextFrame();
      shownCounts.push(drawnTitles(container).length + shownTitles(container).length);
    }
    // Two lines start with one hidden card each; then each frame adds one step, never two.
    expect(shownCounts).toEqual([3, 4, 5, 6, 7, 8]);
    expect(frames).toHaveLength(0);
  });
});
