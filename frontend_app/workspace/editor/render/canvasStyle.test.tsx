// @vitest-environment jsdom
import { act, cleanup, render } from '@testing-library/react';
import { afterEach, beforeEach, describe, expect, it } from 'vitest';
import { normalizeNode, ROOT_ID } from '../../document';
import { layoutTree } from '../core/layout';
import { n } from '../core/operations/testTrees';
import { MAP_CANVAS_STYLE, MapCanvas, SceneStore } from './index';
import { recordingRenderActions } from './testing/canvasTesting';

// jsdom reads no style sheet inside an SVG and matches no pointer state, so
// the canvas style sheet is loaded into the page with :hover and :active
// turned into classes that a case puts on the element under the pointer.
const HOVER = 'test-under-pointer';
const PRESS = 'test-pressed';
const pageSheet = MAP_CANVAS_STYLE.replaceAll(':hover', `.${HOVER}`).replaceAll(':active', `.${PRESS}`);

const ACCENT = 'var(--accent, #7C3AED)';
const BRIGHTER = 'brightness(1.08)';
const SELECTED_GLOW = `drop-shadow(0 0 6px ${ACCENT})`;
const MULTI_GLOW = `drop-shadow(0 0 4px ${ACCENT})`;
const DROP_GLOW = 'drop-shadow(0 0 8px #22c55e88)';

let sheet: HTMLStyleElement;
beforeEach(() => {
  sheet = document.createElement('style');
  sheet.textContent = pageSheet;
  document.head.appendChild(sheet);
});
afterEach(() => {
  cleanup();
  sheet.remove();
  document.documentElement.className = '';
  document.documentElement.removeAttribute('style');
});

const picture = { thumb: 'data:image/webp;base64,AAAA', w: 20, h: 10, name: 'p.webp' };

function draw() {
  const root = normalizeNode(
    n(ROOT_ID, [
      n('a', { checked: false, tags: ['x'], urls: [{ url: 'example.org', label: '' }], image: picture }),
      n('b'),
    ]),
  );
  const scene = new SceneStore();
  const view = render(
    <MapCanvas
      root={root}
      layout={layoutTree(root)}
      pan={{ x: 0, y: 0 }}
      zoom={1}
      rootFolds={{ left: false, right: false }}
      scene={scene}
      actions={recordingRenderActions()}
    />,
  );
  const svg = view.container.querySelector('svg')!;
  const group = (id: string) => svg.querySelector(`[data-node="${id}"]`) as SVGGElement;
  return { svg, scene, group, box: (id: string) => group(id).querySelector(':scope > .mm-node-box')! };
}

function look(element: Element) {
  const style = getComputedStyle(element);
  return { stroke: style.stroke, strokeWidth: style.strokeWidth, strokeDasharray: style.strokeDasharray, filter: style.filter };
}

describe('canvas style sheet: node states', () => {
  type Drawing = ReturnType<typeof draw>;
  const cases: Array<[string, (d: Drawing) => void, Partial<ReturnType<typeof look>>]> = [
    ['a plain box', () => {}, { strokeWidth: '1.5', filter: 'none' }],
    ['a box under the pointer', (d) => d.group('a').classList.add(HOVER), { strokeWidth: '1.5', filter: BRIGHTER }],
    ['the selected box', (d) => d.scene.set({ selectedId: 'a' }), { stroke: ACCENT, strokeWidth: '2.5', filter: SELECTED_GLOW }],
    [
      'the selected box under the pointer',
      (d) => {
        d.scene.set({ selectedId: 'a' });
        d.group('a').classList.add(HOVER);
      },
      { stroke: ACCENT, filter: `${BRIGHTER} ${SELECTED_GLOW}` },
    ],
    [
      'a multi-selected box, also the selected one',
      (d) => d.scene.set({ selectedId: 'a', multiSelection: new Set(['a']) }),
      { stroke: ACCENT, strokeWidth: '2', strokeDasharray: '5 3', filter: MULTI_GLOW },
    ],
    [
      'a multi-selected box under the pointer',
      (d) => {
        d.scene.set({ multiSelection: new Set(['a']) });
        d.group('a').classList.add(HOVER);
      },
      { strokeDasharray: '5 3', filter: `${BRIGHTER} ${MULTI_GLOW}` },
    ],
    [
      'the drop target, also selected and multi-selected',
      (d) => d.scene.set({ selectedId: 'a', multiSelection: new Set(['a']), dropTargetId: 'a' }),
      { stroke: 'rgb(34, 197, 94)', strokeWidth: '3', strokeDasharray: 'none', filter: DROP_GLOW },
    ],
    [
      'the drop target under the pointer',
      (d) => {
        d.scene.set({ dropTargetId: 'a' });
        d.group('a').classList.add(HOVER);
      },
      { stroke: 'rgb(34, 197, 94)', filter: `${BRIGHTER} ${DROP_GLOW}` },
    ],
  ];

  it.each(cases)('%s', (_name, arrange, expected) => {
    const drawing = draw();
    act(() => arrange(drawing));
    expect(look(drawing.box('a'))).toMatchObject(expected);
    // The neighbour keeps the plain look.
    expect(look(drawing.box('b'))).toMatchObject({ strokeWidth: '1.5', filter: 'none' });
  });

  it('outlines every rectangle of a multi-selected or drop-target group, and eases outline changes', () => {
    const { scene, group } = draw();
    const rects = () => [...group('a').querySelectorAll('rect')].filter((rect) => rect.parentElement?.localName !== 'clipPath');
    // The box, the checkbox and the tag pill.
    expect(rects()).toHaveLength(3);
    act(() => scene.set({ multiSelection: new Set(['a', 'b']) }));
    for (const rect of rects()) expect(look(rect)).toMatchObject({ stroke: ACCENT, strokeWidth: '2', strokeDasharray: '5 3' });
    act(() => scene.set({ multiSelection: new Set(), dropTargetId: 'a' }));
    for (const rect of rects()) {
      expect(look(rect)).toMatchObject({ stroke: 'rgb(34, 197, 94)', strokeWidth: '3', filter: DROP_GLOW });
      expect(getComputedStyle(rect).transition).toBe('stroke 0.12s ease, stroke-width 0.12s ease, filter 0.12s ease');
    }
  });
});

describe('canvas style sheet: pointer effects', () => {
  it('brightens the checkbox, fades links and pictures under the pointer', () => {
    const { group } = draw();
    const checkbox = group('a').querySelector('.mm-checkbox-g')!;
    const url = group('a').querySelector('.mm-url-link')!;
    const image = group('a').querySelector('.mm-node-image')!;
    expect(getComputedStyle(checkbox).filter).toBe('none');
    expect(getComputedStyle(url).opacity).toBe('1');
    expect(getComputedStyle(image).opacity).toBe('1');
    expect(getComputedStyle(image).cursor).toBe('zoom-in');
    for (const element of [checkbox, url, image]) element.classList.add(HOVER);
    expect(getComputedStyle(checkbox).filter).toBe('brightness(1.15)');
    expect(getComputedStyle(url).opacity).toBe('0.8');
    expect(getComputedStyle(image).opacity).toBe('0.88');
  });

  it('shows grab on the canvas, grabbing while pressed, and grabbing over nodes only while one is dragged', () => {
    const { svg, scene, group } = draw();
    expect(getComputedStyle(svg).cursor).toBe('grab');
    expect(getComputedStyle(group('a')).cursor).toBe('pointer');
    svg.classList.add(PRESS);
    expect(getComputedStyle(svg).cursor).toBe('grabbing');
    svg.classList.remove(PRESS);
    act(() => scene.set({ dragging: true }));
    expect(getComputedStyle(group('a')).cursor).toBe('grabbing');
  });
});

describe('canvas style sheet: theme variables', () => {
  const variable = (name: string) => getComputedStyle(document.documentElement).getPropertyValue(name).replace(/\s/g, '');

  it.each([
    ['--mm-canvas-bg', '#0f172a', '#f1f5f9'],
    ['--mm-node-fill', '#1e293b', '#ffffff'],
    ['--mm-node-text', '#e2e8f0', '#1e293b'],
    ['--mm-collapse-text', '#94a3b8', '#475569'],
    ['--mm-statusbar-text', '#64748b', '#94a3b8'],
    ['--mm-toolbar-border', '#1e293b', '#e2e8f0'],
    ['--mm-root-fill', 'var(--accent,#7C3AED)', 'var(--accent,#7C3AED)'],
    ['--mm-connection', 'var(--accent,#7C3AED)', 'var(--accent,#7C3AED)'],
  ])('%s is %s in the dark theme and %s in the light one', (name, dark, light) => {
    expect(variable(name)).toBe(dark);
    document.documentElement.classList.add('light');
    expect(variable(name)).toBe(light);
  });

  it('gives way to a canvas colour set on the root element', () => {
    document.documentElement.classList.add('light');
    document.documentElement.style.setProperty('--mm-node-fill', '#abcdef');
    expect(variable('--mm-node-fill')).toBe('#abcdef');
  });
});
