// @vitest-environment jsdom
import { act, cleanup, render } from '@testing-library/react';
import { afterEach, beforeEach, describe, expect, it, vi } from 'vitest';
import { CardLine } from './CardLine';
import { makeVaultDraft } from './vaultDrafts';

const rows = ['a', 'b', 'c'].map((id) => makeVaultDraft({ id, title_encrypted: '', created_at: '', updated_at: '' }, `Vault ${id}`, '', null, '#123456'));
const drawnTitles = (container: HTMLElement) => [...container.querySelectorAll('[data-card]')].map((card) => card.textContent);

let frames: FrameRequestCallback[] = [];
const nextFrame = () =>
  act(() => {
    const due = frames;
    frames = [];
    due.forEach((callback) => callback(0));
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

function drawLine(top: number) {
  vi.spyOn(HTMLElement.prototype, 'getBoundingClientRect').mockReturnValue({ top, bottom: top + 600 } as DOMRect);
  return render(<CardLine line={rows} columns={3} lineKey="a|b|c" lineRef={() => {}} renderCard={(row) => <article data-card>{row.title}</article>} />);
}

describe('a line of cards', () => {
  it('on screen shows all its cards at once', () => {
    const { container } = drawLine(100);
    expect(drawnTitles(container)).toEqual(['Vault a', 'Vault b', 'Vault c']);
  });

  it.each([
    ['below the view', 1200],
    ['above the view', -900],
  ])('%s puts in one card per frame, in order', (_place, top) => {
    const { container } = drawLine(top);
    expect(drawnTitles(container)).toEqual(['Vault a']);
    nextFrame();
    expect(drawnTitles(container)).toEqual(['Vault a', 'Vault b']);
    nextFrame();
    expect(drawnTitles(container)).toEqual(['Vault a', 'Vault b', 'Vault c']);
    nextFrame();
    expect(frames).toHaveLength(0);
  });
});
