// @vitest-environment jsdom
import { describe, expect, it, vi } from 'vitest';
import { SceneStore } from '../../render';
import type { MapLayout } from '../../core/layout';
import { NOTICEABLE_NODE_COUNT, PAINTING_NOTICE, paintWithNotice } from './paintWithNotice';

const events: string[] = [];
vi.mock('./wholeMapPicture', () => ({
  paintWholeMapPicture: vi.fn(async (_drawing: unknown, versionLabel: string, dateText: string) => {
    events.push(`painted ${versionLabel} ${dateText}`);
    return document.createElement('canvas');
  }),
}));

function drawingOf(nodeCount: number) {
  const layout = { size: nodeCount } as MapLayout;
  return { root: { id: 'root', text: '', children: [] }, layout, rootFolds: { left: false, right: false }, scene: new SceneStore() };
}

describe('painting the whole map', () => {
  it.each([
    ['a small map paints at once', NOTICEABLE_NODE_COUNT - 1, ['painted v2 2026-01-01']],
    ['a large map tells the user first', NOTICEABLE_NODE_COUNT, [`toast ${PAINTING_NOTICE}`, 'painted v2 2026-01-01']],
  ])('%s', async (_case, nodeCount, expected) => {
    events.length = 0;
    await paintWithNotice(drawingOf(nodeCount), (message) => events.push(`toast ${message}`), 'v2', '2026-01-01');
    expect(events).toEqual(expected);
  });
});
