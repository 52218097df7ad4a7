// @vitest-environment jsdom
import { act, cleanup, render } from '@testing-library/react';
import { afterEach, beforeEach, describe, expect, it, vi } from 'vitest';
import { TableRowLine } from './TableRowLine';
import { makeVaultDraft } from './vaultDrafts';

const rows = ['a', 'b', 'c'].map((id) => makeVaultDraft({ id, title_encrypted: '', created_at: '', updated_at: '' }, `Vault ${id}`, '', null, '#123456'));
// A row put in hidden has its place in the table but is not painted yet.
const shownTitles = (container: HTMLElement) =>
  [...container.querySelectorAll<HTMLElement>('[role="rowgroup"]')].filter((group) => !group.classList.contains('invisible')).map((group) => group.textContent);

let frames: FrameRequestCallback[] = [];
let frameTime = 0;
const nextFrame = () =>
  act(() => {
    const due = frames;
    frames = [];
    frameTime += 16;
    due.forEach((callback) => callback(frameTime));
  });
const placeRowsAt = (top: number) => vi.spyOn(HTMLElement.prototype, 'getBoundingClientRect').mockReturnValue({ top, bottom: top + 58 } as DOMRect);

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

const drawRows = (count: number) =>
  render(
    <>
      {rows.slice(0, count).map((row) => (
        <TableRowLine key={row.id} row={row} lineKey={row.id} lineRef={() => {}} renderRow={(vault) => <div role="row">{vault.title}</div>} />
      ))}
    </>,
  );

describe('a table row drawn into the list', () => {
  it('on screen shows at once', () => {
    placeRowsAt(300);
    const { container } = drawRows(1);
    expect(shownTitles(container)).toEqual(['Vault a']);
    expect(frames).toHaveLength(0);
  });

  it.each([
    ['below the view', 1200],
    ['above the view', -400],
  ])('%s comes in hidden and shows a frame later; rows coming together show one per frame', (_place, top) => {
    placeRowsAt(top);
    const { container } = drawRows(3);
    const shown: (string | null)[][] = [shownTitles(container)];
    for (let frame = 0; frame < 3; frame += 1) {
      nextFrame();
      shown.push(shownTitles(container));
    }
    expect(shown).toEqual([[], ['Vault a'], ['Vault a', 'Vault b'], ['Vault a', 'Vault b', 'Vault c']]);
    expect(frames).toHaveLength(0);
  });

  it('shows at once when it scrolls on screen while waiting its turn', () => {
    placeRowsAt(1200);
    const { container } = drawRows(3);
    nextFrame();
    placeRowsAt(300);
    nextFrame();
    expect(shownTitles(container)).toEqual(['Vault a', 'Vault b', 'Vault c']);
    expect(frames).toHaveLength(0);
  });
});
