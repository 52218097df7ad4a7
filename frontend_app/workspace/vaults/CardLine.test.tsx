// @vitest-environment jsdom
import { act, cleanup, render } from '@testing-library/react';
import { afterEach, beforeEach, describe, expect, it, vi } from 'vitest';
import { CardLine } from './CardLine';
import { makeVaultDraft } from './vaultDrafts';

const rows = ['a', 'b', 'c'].map((id) => makeVaultDraft({ id, title_encrypted: '', created_at: '', updated_at: '' }, `Vault ${id}`, '', null, '#123456'));
const cards = (container: HTMLElement) => [...container.querySelectorAll<HTMLElement>('[data-card]')];
const builtTitles = (container: HTMLElement) => cards(container).map((card) => card.textContent);
// A card built out of the layout takes no room; laid out hidden, it has its place but is not painted yet.
const laidOutTitles = (container: HTMLElement) => cards(container).filter((card) => card.parentElement!.style.display !== 'none').map((card) => card.textContent);
const shownTitles = (container: HTMLElement) =>
  cards(container).filter((card) => card.parentElement!.style.display !== 'none' && card.parentElement!.style.visibility !== 'hidden').map((card) => card.textContent);
const lineHeight = (container: HTMLElement) => (container.querySelector('[data-line-key]') as HTMLElement).style.minHeight;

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
  <CardLine line={line} columns={3} lineKey={line.map((row) => row.id).join('|')} lineRef={() => {}} height={600} renderCard={(row) => <article data-card>{row.title}</article>} />
);

function drawLine(top: number) {
  vi.spyOn(HTMLElement.prototype, 'getBoundingClientRect').mockReturnValue({ top, bottom: top + 600 } as DOMRect);
  return render(lineOf(rows));
}

describe('a line of cards', () => {
  it('on screen shows all its cards at once', () => {
    const { container } = drawLine(100);
    expect(builtTitles(container)).toEqual(['Vault a', 'Vault b', 'Vault c']);
    expect(shownTitles(container)).toEqual(['Vault a', 'Vault b', 'Vault c']);
    expect(lineHeight(container)).toBe('');
  });

  it.each([
    ['below the view', 1200],
    ['above the view', -900],
  ])('%s puts in one card per three frames, in order: built, then laid out hidden, then shown', (_place, top) => {
    const { container } = drawLine(top);
    const steps: [number, number, number, string][] = [];
    for (let frame = 0; frame < 9; frame += 1) {
      steps.push([builtTitles(container).length, laidOutTitles(container).length, shownTitles(container).length, lineHeight(container)]);
      nextFrame();
    }
    // The line holds its expected height until a card of its own gives it one.
    expect(steps).toEqual([
      [1, 0, 0, '600px'],
      [1, 1, 0, ''],
      [1, 1, 1, ''],
      [2, 1, 1, ''],
      [2, 2, 1, ''],
      [2, 2, 2, ''],
      [3, 2, 2, ''],
      [3, 3, 2, ''],
      [3, 3, 3, ''],
    ]);
    expect(shownTitles(container)).toEqual(['Vault a', 'Vault b', 'Vault c']);
    expect(frames).toHaveLength(0);
  });

  it('shows the rest at once when it comes on screen part way', () => {
    const { container } = drawLine(1200);
    nextFrame();
    nextFrame();
    vi.spyOn(HTMLElement.prototype, 'getBoundingClientRect').mockReturnValue({ top: 300, bottom: 900 } as DOMRect);
    nextFrame();
    expect(builtTitles(container)).toEqual(['Vault a', 'Vault b', 'Vault c']);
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
    const stepCounts: number[] = [];
    for (let frame = 0; frame < 10; frame += 1) {
      nextFrame();
      stepCounts.push(builtTitles(container).length + laidOutTitles(container).length + shownTitles(container).length);
    }
    // Two lines start with one card built each; then each frame adds one step, never two.
    expect(stepCounts).toEqual([3, 4, 5, 6, 7, 8, 9, 10, 11, 12]);
    expect(frames).toHaveLength(0);
  });
});
