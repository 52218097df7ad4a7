// @vitest-environment jsdom
import { act, cleanup, render } from '@testing-library/react';
import { afterEach, describe, expect, it } from 'vitest';
import { normalizeNode, ROOT_ID } from '../../document';
import { layoutTree } from '../core/layout';
import { n } from '../core/operations/testTrees';
import { MapCanvas, SceneStore } from '../render';
import { canvasSizedForEachTest, recordingRenderActions as actions } from '../render/testing/canvasTesting';
import { withWholeMapSvg, type WholeMapCanvasProps } from './wholeMapDrawing';

canvasSizedForEachTest(400, 300);
afterEach(cleanup);

/** A live canvas drawn near its viewport over a map reaching far beyond it. */
function liveCanvasOverLargeMap() {
  const root = normalizeNode(
    n(ROOT_ID, { text: 'Centre' }, [
      n('near', { text: 'Near' }),
      n('far', { text: 'Far', customX: 50_000, customY: 50_000 }, [n('farChild', { text: 'Far child', customX: 60_000, customY: 50_000 })]),
      n('folded', { text: 'Folded', collapsed: true }, [n('hidden', { text: 'Hidden' })]),
    ]),
  );
  const scene = new SceneStore({ selectedId: 'near' });
  const drawing: WholeMapCanvasProps = {
    root,
    layout: layoutTree(root),
    pan: { x: 160, y: 300 },
    zoom: 1,
    rootFolds: { left: false, right: false },
    scene,
    actions: actions(),
  };
  const { container } = render(
    <div className="host">
      <MapCanvas {...drawing} drawNearViewportOnly />
    </div>,
  );
  const live = container.querySelector('svg')!;
  return { live, host: container.querySelector('.host')!, drawing };
}

const drawnIds = (svg: Element) => [...svg.querySelectorAll('[data-node]')].map((group) => group.getAttribute('data-node'));

describe('drawing the whole map for a picture', () => {
  it('hands over a complete hidden drawing beside the live canvas, with the scene styling, and removes it after', async () => {
    const { live, host, drawing } = liveCanvasOverLargeMap();
    expect(live.getAttribute('data-partial')).toBe('true');
    expect(drawnIds(live)).not.toContain('far');

    const draw = () => withWholeMapSvg(live, drawing, async (svg) => {
      expect(svg.parentElement!.parentElement).toBe(host);
      expect(svg.closest('[aria-hidden="true"]')).not.toBeNull();
      return {
        partial: svg.hasAttribute('data-partial'),
        ids: drawnIds(svg),
        selected: svg.querySelector('[data-node="near"]')!.getAttribute('class'),
      };
    });
    let seen: Awaited<ReturnType<typeof draw>> | undefined;
    await act(async () => {
      seen = await draw();
    });
    if (!seen) throw new Error('nothing was drawn');

    expect(seen.partial).toBe(false);
    // Everything unfolded is drawn, however far away; folded children stay out as on screen.
    expect(seen.ids.sort()).toEqual(['far', 'farChild', 'folded', 'near', ROOT_ID].sort());
    expect(seen.selected).toBe(live.querySelector('[data-node="near"]')!.getAttribute('class'));
    expect(host.children).toHaveLength(1);
  });

  it('removes the hidden drawing when the picture fails', async () => {
    const { live, host, drawing } = liveCanvasOverLargeMap();
    await act(async () => {
      await expect(
        withWholeMapSvg(live, drawing, async () => {
          throw new Error('encoding failed');
        }),
      ).rejects.toThrow('encoding failed');
    });
    expect(host.children).toHaveLength(1);
    expect(host.firstElementChild).toBe(live);
  });
});
