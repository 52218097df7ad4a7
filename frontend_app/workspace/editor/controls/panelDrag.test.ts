// @vitest-environment jsdom
import { afterEach, describe, expect, it } from 'vitest';
import { beginPanelDrag, clampPanelPosition, startPanelDrag } from './panelDrag';

const container = { left: 100, top: 50, width: 400, height: 300 };
const panel = { left: 150, top: 80, width: 120, height: 60 };

describe('clampPanelPosition', () => {
  // Held 10 px right and 5 px below the panel's corner.
  const drag = beginPanelDrag(panel, container, 160, 85);

  it.each([
    { name: 'inside the container', pointer: [300, 200], at: { x: 190, y: 145 } },
    { name: 'past the left and top edges', pointer: [90, 40], at: { x: 8, y: 8 } },
    { name: 'past the right and bottom edges', pointer: [900, 900], at: { x: 400 - 120 - 8, y: 300 - 60 - 8 } },
    { name: 'exactly at the margin', pointer: [118, 63], at: { x: 8, y: 8 } },
  ])('$name', ({ pointer, at }) => {
    expect(clampPanelPosition(drag, pointer[0], pointer[1])).toEqual(at);
  });

  it('holds a panel wider and taller than its container at the margin from the left and top', () => {
    const wide = beginPanelDrag({ left: 0, top: 0, width: 600, height: 500 }, container, 0, 0);
    expect(clampPanelPosition(wide, 400, 400)).toEqual({ x: 8, y: 8 });
  });

  it('without a container measures from the page corner and only keeps the near margin', () => {
    const free = beginPanelDrag(panel, null, 160, 85);
    expect(free).toMatchObject({ originX: 0, originY: 0 });
    expect(clampPanelPosition(free, 500, 400)).toEqual({ x: 8, y: 8 });
  });

  it('takes another margin when given one', () => {
    const roomy = beginPanelDrag(panel, container, 160, 85, 20);
    expect(clampPanelPosition(roomy, 0, 0, 20)).toEqual({ x: 20, y: 20 });
    expect(clampPanelPosition(roomy, 2000, 2000, 20)).toEqual({ x: 260, y: 220 });
  });
});

describe('startPanelDrag', () => {
  afterEach(() => {
    document.body.innerHTML = '';
  });

  it('reports clamped positions inside the window until the button is released', () => {
    const frame = document.createElement('div');
    const handle = document.createElement('header');
    frame.appendChild(handle);
    document.body.appendChild(frame);
    const seen: Array<[number, number]> = [];
    startPanelDrag(handle, 0, 0, (x, y) => seen.push([x, y]));
    window.dispatchEvent(new MouseEvent('mousemove', { clientX: 50, clientY: 40 }));
    window.dispatchEvent(new MouseEvent('mousemove', { clientX: -30, clientY: 20 }));
    window.dispatchEvent(new MouseEvent('mouseup'));
    window.dispatchEvent(new MouseEvent('mousemove', { clientX: 70, clientY: 70 }));
    expect(seen).toEqual([
      [50, 40],
      [8, 20],
    ]);
  });
});
