// @vitest-environment jsdom
import { act, cleanup, fireEvent, render } from '@testing-library/react';
import { afterEach, describe, expect, it, vi } from 'vitest';
import { normalizeNode, ROOT_ID, type MapNode } from '../../document';
import { layoutTree } from '../core/layout';
import { n } from '../core/operations/testTrees';
import { formatBadgeDate, MapCanvas, pieWedgePath, SceneStore, shiftNodeGroup } from './index';
import { clearCanvasSize, recordingRenderActions as actions, setCanvasSize } from './testing/canvasTesting';

afterEach(cleanup);

const longTag = 'abcdefghijklmnopqrstuvw';
function fixture(): MapNode {
  return normalizeNode(
    n(ROOT_ID, [
      n('red', { color: '#ef4444', notes: 'note', attachments: [{}, {}] as never }, [
        n('plain'),
        n('green', { color: '#22c55e' }, [n('greenKid')]),
      ]),
      n('left', { side: 'left', tags: ['t1', 't2', 't3', 't4', longTag, 't6'] }, [n('leftKid')]),
      n('tasks', { checked: false, attachments: [{}] as never }, [
        n('done', { checked: true }),
        n('open', { checked: false }),
        n('none'),
      ]),
      n('folded', { collapsed: true }, [n('f1'), n('f2'), n('f3')]),
      n('dated', { endDate: '2025-03-01T09:30' }),
      n('p0', { progress: 0 }),
      n('p50', { progress: 50 }),
      n('p75', { progress: 75 }),
      n('p100', { progress: 100 }),
      n('linked', { link: { type: 'vault', id: 'x?secure=publish', label: 'Other' }, urls: [{ url: 'example.org', label: '' }] }),
    ]),
  );
}

function draw(
  root = fixture(),
  options: { folds?: { left: boolean; right: boolean }; scene?: SceneStore; onCanvasClick?: () => void } = {},
) {
  const scene = options.scene ?? new SceneStore();
  const handlers = actions();
  const layout = layoutTree(root);
  const view = render(
    <MapCanvas
      root={root}
      layout={layout}
      pan={{ x: 160, y: 300 }}
      zoom={1}
      rootFolds={options.folds ?? { left: false, right: false }}
      scene={scene}
      actions={handlers}
      labelColour={(name) => (name === 't1' ? '#123456' : undefined)}
      onClick={options.onCanvasClick}
    />,
  );
  const group = (id: string) => view.container.querySelector(`[data-node="${id}"]`) as SVGGElement | null;
  return { view, scene, handlers, layout, group };
}

describe('map drawing', () => {
  it('draws own colours on the box, text and bands, and tints the subtree connectors', () => {
    const { group, view } = draw();
    const red = group('red')!;
    const box = red.querySelector('rect')!;
    expect(box.getAttribute('fill')).toBe('#ef4444');
    expect(box.getAttribute('stroke')).toBe('#ef4444');
    expect(red.querySelector('.mm-node-text')!.getAttribute('fill')).toBe('#ffffff');
    expect(red.querySelector('line')!.getAttribute('stroke')).toBe('#ffffff22');
    const connectorOf = (id: string) => view.container.querySelector(`.mm-connection[data-edge="${id}"]`)!;
    expect(connectorOf('plain').getAttribute('stroke')).toBe('#ef4444');
    expect(connectorOf('green').getAttribute('stroke')).toBe('#22c55e');
    expect(connectorOf('greenKid').getAttribute('stroke')).toBe('#22c55e');
    expect(connectorOf('red').getAttribute('stroke')).toBe('#ef4444');
    expect(connectorOf('left').getAttribute('stroke')).toMatch(/^var\(--mm-connection/);
  });

  it('outlines the selected node in the accent colour, not its own', () => {
    const { group, scene, view } = draw();
    act(() => scene.set({ selectedId: 'red' }));
    const red = group('red')!;
    expect(red.getAttribute('class')).toContain('mm-selected');
    const box = red.querySelector('rect')!;
    expect(box.getAttribute('class')).toBe('mm-node-box mm-node-selected');
    // The outline itself comes from the canvas style sheet (checked in Chromium by the browser test).
    expect(box.getAttribute('stroke')).toBe('#ef4444');
    expect(view.container.querySelector('style')!.textContent).toMatch(/\.mm-selected > \.mm-node-box \{ stroke: var\(--accent/);
    expect(group(ROOT_ID)!.getAttribute('class')).not.toContain('mm-selected');
  });

  it('keeps every group\'s classes in step with the scene through a run of changes', () => {
    const { group, scene, layout } = draw();
    const sorted = (element: Element) => [...element.classList].sort().join(' ');
    const classesOf = (id: string) => {
      const g = group(id)!;
      return `${sorted(g)} | ${sorted(g.querySelector(':scope > .mm-node-box')!)}`;
    };
    const expected = (id: string) => {
      const s = scene.get();
      const selected = s.selectedId === id;
      const classes = ['mm-node-group'];
      if (selected) classes.push('mm-selected');
      if (s.multiSelection.has(id)) classes.push('mm-multi-selected');
      if (s.dropTargetId === id) classes.push('mm-drop-target');
      if (s.focusSet && !s.focusSet.has(id)) classes.push('mm-faded');
      return `${classes.sort().join(' ')} | mm-node-box${selected ? ' mm-node-selected' : ''}`;
    };
    const steps: Array<Partial<Parameters<SceneStore['set']>[0]>> = [
      { selectedId: 'red' },
      { selectedId: 'plain', multiSelection: new Set(['red', 'green']) },
      { dropTargetId: 'red' },
      { selectedId: 'red', dropTargetId: null },
      { focusSet: new Set(['red', 'plain']) },
      { selectedId: 'green', multiSelection: new Set(['plain']) },
      { focusSet: null, multiSelection: new Set() },
      { selectedId: ROOT_ID },
    ];
    for (const step of steps) {
      act(() => scene.set(step));
      for (const id of layout.keys()) {
        if (group(id)) expect(classesOf(id), `${JSON.stringify(step)} ${id}`).toBe(expected(id));
      }
    }
  });

  it('draws the last of several scene changes made before React draws again', () => {
    const { group, scene } = draw();
    const highlighted = () => group('red')!.querySelector('.mm-search-highlight') !== null;
    const renaming = () => group('red')!.querySelector('.mm-node-text') === null;
    // A fast typist narrows a search, or starts and cancels a rename, between two frames.
    const bursts: Array<{ name: string; steps: Array<Parameters<SceneStore['set']>[0]>; hit: boolean; rename: boolean }> = [
      { name: 'search narrowed past it', steps: [{ searchHits: new Set(['red', 'plain']) }, { searchHits: new Set(['plain']) }], hit: false, rename: false },
      { name: 'search off and on', steps: [{ searchHits: new Set(['red']) }, { searchHits: new Set() }, { searchHits: new Set(['red']) }], hit: true, rename: false },
      { name: 'rename opened and cancelled', steps: [{ rename: { id: 'red', draft: 'x' } }, { rename: null }], hit: true, rename: false },
      { name: 'search cleared, rename opened', steps: [{ searchHits: new Set() }, { rename: { id: 'red', draft: 'x' } }], hit: false, rename: true },
    ];
    for (const { name, steps, hit, rename } of bursts) {
      act(() => steps.forEach((step) => scene.set(step)));
      expect(renaming(), name).toBe(rename);
      if (!rename) expect(highlighted(), name).toBe(hit);
    }
  });

  it('joins a left child at the root\'s left edge and hides the closed side, keeping its boxes', () => {
    const { view, layout } = draw();
    const root = layout.get(ROOT_ID)!;
    const left = layout.get('left')!;
    const paths = [...view.container.querySelectorAll('.mm-connection')].map((p) => p.getAttribute('d'));
    expect(paths).toContain(`M ${root.x},${root.y + root.h / 2} C ${(root.x + left.x + left.w) / 2},${root.y + root.h / 2} ${(root.x + left.x + left.w) / 2},${left.y + left.h / 2} ${left.x + left.w},${left.y + left.h / 2}`);
    cleanup();

    const folded = draw(fixture(), { folds: { left: true, right: false } });
    expect(folded.group('left')).toBeNull();
    expect(folded.group('leftKid')).toBeNull();
    expect(folded.group('red')).not.toBeNull();
    expect(folded.view.container.querySelectorAll('.mm-connection')).toHaveLength(paths.length - 2);
    expect(folded.layout.has('leftKid')).toBe(true);
  });

  it('labels fold buttons with the child count when folded and a minus sign when open', () => {
    const { group } = draw(fixture(), { folds: { left: true, right: false } });
    expect(group('folded')!.querySelector('.mm-collapse-btn')!.textContent).toBe('+3');
    expect(group('red')!.querySelector('.mm-collapse-btn')!.textContent).toBe('\u2212');
    const rootButtons = [...group(ROOT_ID)!.querySelectorAll('.mm-collapse-btn')].map((b) => b.textContent);
    expect(rootButtons).toEqual(['\u2212', '+1']);
  });

  it('draws at most five tags, shortening long ones, coloured from the label library', () => {
    const left = draw().group('left')!;
    const pills = [...left.querySelectorAll('g[pointer-events="none"] rect')];
    expect(pills).toHaveLength(5);
    expect(pills[0].getAttribute('fill')).toBe('#123456');
    expect(pills[1].getAttribute('fill')).toMatch(/^var\(--accent/);
    expect(left.textContent).toContain(`${longTag.slice(0, 13)}…`);
    expect(left.textContent).not.toContain('t6');
  });

  it('places each group at its box and the badge and note dot inside it', () => {
    const { group, layout } = draw();
    const red = layout.get('red')!;
    expect(group('red')!.getAttribute('transform')).toBe(`translate(${red.x} ${red.y})`);
    const redBadge = group('red')!.querySelector('.mm-attachment-indicator')!;
    expect(redBadge.querySelector('rect')!.getAttribute('x')).toBe(String(red.w - 26 - 14));
    expect(redBadge.textContent).toBe('2');
    expect(group('red')!.querySelector('.mm-indicator')!.getAttribute('cx')).toBe(String(red.w - 7));
    const tasks = layout.get('tasks')!;
    const tasksBadge = group('tasks')!.querySelector('.mm-attachment-indicator')!;
    expect(tasksBadge.querySelector('rect')!.getAttribute('width')).toBe('18');
    expect(tasksBadge.querySelector('rect')!.getAttribute('x')).toBe(String(tasks.w - 11 - 9));
    expect(tasksBadge.textContent).toBe('');
  });

  it('draws the progress pie for each stage', () => {
    const { group } = draw();
    const pie = (id: string) => group(id)!.querySelector('.mm-progress')!;
    expect(pie('p0').textContent).toBe('0%');
    expect(pie('p0').querySelectorAll('path')).toHaveLength(0);
    expect(pie('p50').querySelector('path')!.getAttribute('d')).toMatch(/ A 14 14 0 0 1 /);
    expect(pie('p75').querySelector('path')!.getAttribute('d')).toMatch(/ A 14 14 0 1 1 /);
    expect(pie('p100').querySelector('circle')!.getAttribute('fill')).toBe('#16a34a');
    expect(pie('p100').textContent).toBe('');
  });

  it('counts ticked descendants only on a node with its own checkbox', () => {
    const { group } = draw();
    expect(group('tasks')!.textContent).toContain('1/2');
    expect(group('red')!.textContent).not.toMatch(/\d\/\d/);
  });

  it('shows a dash for a missing start date and follows only well-formed vault ids', () => {
    const { group, handlers } = draw();
    const badge = group('dated')!.querySelector('.mm-date-badge')!;
    expect([...badge.querySelectorAll('text')].map((t) => t.textContent)).toEqual(['–', formatBadgeDate('2025-03-01T09:30')]);
    fireEvent.click(group('linked')!.querySelector('.mm-vault-link')!);
    expect(handlers.onOpenVaultLink).not.toHaveBeenCalled();
    expect(group('linked')!.querySelector('.mm-url-link')!.textContent).toBe('example.org');
  });

  it('reports control clicks without letting them reach the canvas', () => {
    const canvasClick = vi.fn();
    const { group, handlers } = draw(fixture(), { onCanvasClick: canvasClick });
    fireEvent.click(group('tasks')!.querySelector('.mm-checkbox-g')!);
    fireEvent.click(group('p50')!.querySelector('.mm-progress')!);
    fireEvent.click(group('folded')!.querySelector('.mm-collapse-btn')!);
    expect(handlers.onToggleCheckbox).toHaveBeenCalledWith('tasks');
    expect(handlers.onCycleProgress).toHaveBeenCalledWith('p50');
    expect(handlers.onToggleFold).toHaveBeenCalledWith('folded');
    expect(canvasClick).not.toHaveBeenCalled();
  });

  it('edits a title in place: Enter commits, Escape cancels, and keys stay out of the editor', () => {
    const scene = new SceneStore();
    const { group, handlers } = draw(fixture(), { scene });
    const windowKeys = vi.fn();
    window.addEventListener('keydown', windowKeys);
    act(() => scene.set({ rename: { id: 'plain', draft: 'New' } }));
    const field = group('plain')!.querySelector('textarea.mm-edit-textarea') as HTMLTextAreaElement;
    expect(field.value).toBe('New');
    expect(group('plain')!.querySelector('.mm-node-text')).toBeNull();
    fireEvent.keyDown(field, { key: 'Enter', shiftKey: true });
    expect(handlers.onCommitRename).not.toHaveBeenCalled();
    fireEvent.keyDown(field, { key: 'Enter' });
    fireEvent.keyDown(field, { key: 'Escape' });
    expect(handlers.onCommitRename).toHaveBeenCalledTimes(1);
    expect(handlers.onCancelRename).toHaveBeenCalledTimes(1);
    expect(windowKeys).not.toHaveBeenCalled();
    act(() => scene.set({ rename: { id: 'plain', draft: 'Newer' } }));
    expect(field.value).toBe('Newer');
    window.removeEventListener('keydown', windowKeys);
  });

  it('fades nodes and connectors outside the focus set', () => {
    const scene = new SceneStore();
    const { group, view } = draw(fixture(), { scene });
    act(() => scene.set({ focusSet: new Set(['red', 'plain', 'green', 'greenKid']) }));
    expect(group('red')!.getAttribute('class')).not.toContain('mm-faded');
    expect(group('tasks')!.getAttribute('class')).toContain('mm-faded');
    const faded = view.container.querySelectorAll('.mm-connection.mm-faded').length;
    const all = view.container.querySelectorAll('.mm-connection').length;
    // Only root→red and red's own connectors touch the set.
    expect(all - faded).toBe(4);
  });

  it('draws a damaged document without throwing', () => {
    const damaged = {
      id: 'root',
      text: 'R',
      children: [
        { id: 'a', text: 'A', children: [], icons: [5, 'Nope', 'Star'], tags: [7], urls: [null, { url: 3 }], progress: 'x', checked: 'yes', color: 5, startDate: 'next week', image: { thumb: 'data:x', w: 'big', h: null }, link: { id: 'v', label: 5 } },
        { id: 'b', text: 'x'.repeat(20_000), children: 'none', customX: 'far', customY: 1 },
      ],
    } as unknown as MapNode;
    const { group } = draw(damaged);
    expect(group('a')).not.toBeNull();
    expect(group('b')).not.toBeNull();
    expect(group('a')!.querySelector('.mm-date-badge')!.textContent).toContain('–');
  });
});

describe('large maps on screen', () => {
  afterEach(clearCanvasSize);

  it('draws only what lies near the viewport when asked, and says the drawing is partial', () => {
    setCanvasSize(400, 300);
    const root = normalizeNode(
      n(ROOT_ID, [n('near'), n('far', { customX: 50_000, customY: 50_000 }, [n('farChild', { customX: 60_000, customY: 50_000 })]), n('away', { customX: 9_000, customY: 0 })]),
    );
    const scene = new SceneStore();
    const props = { root, layout: layoutTree(root), pan: { x: 160, y: 300 }, zoom: 1, rootFolds: { left: false, right: false }, scene, actions: actions() };
    const near = render(<MapCanvas {...props} drawNearViewportOnly />);
    const drawn = [...near.container.querySelectorAll('[data-node]')].map((g) => g.getAttribute('data-node'));
    expect(drawn).toEqual([ROOT_ID, 'near']);
    expect(near.container.querySelector('svg')!.getAttribute('data-partial')).toBe('true');
    // Connectors that cross the visible surroundings stay, even when their far end is not drawn.
    const edges = [...near.container.querySelectorAll('.mm-connection')].map((p) => p.getAttribute('data-edge'));
    expect(edges.sort()).toEqual(['away', 'far', 'near']);
    cleanup();

    const whole = render(<MapCanvas {...props} />);
    expect(whole.container.querySelectorAll('[data-node]')).toHaveLength(5);
    expect(whole.container.querySelector('svg')!.hasAttribute('data-partial')).toBe(false);
  });

  it('shows the grabbing cursor while dragging and shifts a group without touching its place', () => {
    const { view, scene, group } = draw();
    const svg = view.container.querySelector('svg')!;
    act(() => scene.set({ dragging: true }));
    expect(svg.getAttribute('class')).toBe('mm-canvas mm-dragging');
    act(() => scene.set({ dragging: false }));
    expect(svg.getAttribute('class')).toBe('mm-canvas');
    const red = group('red')!;
    const placed = red.getAttribute('transform');
    shiftNodeGroup(red, 12, -3);
    expect(red.style.translate).toBe('12px -3px');
    expect(red.getAttribute('transform')).toBe(placed);
    shiftNodeGroup(red, 0, 0);
    expect(red.style.translate).toBe('');
  });
});

describe('drawing helpers', () => {
  it.each([
    ['2025-03-01T09:30', '01.03.25 09:30'],
    ['1999-12-31T23:05', '31.12.99 23:05'],
    ['next week', '–'],
    ['', '–'],
    [null, '–'],
  ])('formats the badge date %j as %j', (value, text) => {
    expect(formatBadgeDate(value)).toBe(text);
  });

  it('starts wedges at the top and uses the large arc past half', () => {
    expect(pieWedgePath(0, 0, 10, 25)).toBe('M 0 0 L 0 -10 A 10 10 0 0 1 10 0 Z');
    expect(pieWedgePath(0, 0, 10, 75)).toMatch(/ 0 1 1 /);
  });
});
