import { describe, expect, it, vi } from 'vitest';
import { copyThroughJson, stringifyIteratively, stringifyJson } from './deepJson';

// A small seeded generator so that a failing tree can be made again.
function seededRandom(seed: number): () => number {
  let state = seed >>> 0;
  return () => {
    state = (state * 1664525 + 1013904223) >>> 0;
    return state / 2 ** 32;
  };
}

const AWKWARD_TEXTS = ['', 'Central Topic', 'line\nbreak\ttab', 'quote " and \\ slash', 'émoji 🧠', '\u2028\u2029', '\ud800 lone', '\u0000\u001f'];
const AWKWARD_VALUES: unknown[] = [null, true, false, 0, -0, 1.5e-7, 2 ** 53, NaN, Infinity, undefined, () => 1, Symbol('s')];

function randomNode(random: () => number, depth: number): Record<string, unknown> {
  const pick = <T,>(list: readonly T[]) => list[Math.floor(random() * list.length)]!;
  const node: Record<string, unknown> = {
    id: `n${Math.floor(random() * 1e9)}`,
    text: pick(AWKWARD_TEXTS),
    children: [],
    collapsed: random() < 0.2,
    icons: random() < 0.3 ? ['star', pick(AWKWARD_TEXTS)] : [],
    checked: pick([null, true, false]),
    progress: pick([null, 0, 25, 100, 33.333]),
    urls: random() < 0.2 ? [{ url: 'example.com', label: pick(AWKWARD_TEXTS) }] : [],
    odd: pick(AWKWARD_VALUES),
    list: [pick(AWKWARD_VALUES), {}, [], [[]], { [pick(AWKWARD_TEXTS)]: pick(AWKWARD_VALUES) }],
  };
  if (random() < 0.1) node.when = new Date(Date.UTC(2025, 2, 1, 9, 30));
  if (random() < 0.1) node.boxed = [new Number(3), new String('s'), new Boolean(false)];
  const count = depth > 5 ? 0 : Math.floor(random() * 4);
  node.children = Array.from({ length: count }, () => randomNode(random, depth + 1));
  return node;
}

function chain(depth: number): { id: string; text: string; children: unknown[] } {
  const root = { id: 'root', text: 'Central Topic', children: [] as unknown[] };
  let parent = root;
  for (let i = 1; i < depth; i += 1) {
    const child = { id: `n${i}`, text: `Level ${i}`, children: [] as unknown[] };
    parent.children.push(child);
    parent = child;
  }
  return root;
}

function chainText(depth: number): string {
  let text = '{"id":"root","text":"Central Topic","children":[';
  for (let i = 1; i < depth; i += 1) text += `{"id":"n${i}","text":"Level ${i}","children":[`;
  return text + ']}'.repeat(depth);
}

describe('the iterative JSON writer', () => {
  it.each([undefined, 0, 2, '\t', 12, 'abcdefghijklmnop'])('writes random trees exactly as JSON.stringify does (indent %s)', (space) => {
    for (let seed = 1; seed <= 40; seed += 1) {
      const tree = { version: 'tree', root: randomNode(seededRandom(seed), 0), view_state: { zoom: 1.25 } };
      expect(stringifyIteratively(tree, space)).toBe(JSON.stringify(tree, null, space));
    }
  });

  it.each<[string, unknown]>([
    ['a string', 'plain "text"'],
    ['a number', 42],
    ['null', null],
    ['undefined', undefined],
    ['a function', () => 1],
    ['an empty object', {}],
    ['an array of holes and functions', [undefined, () => 1, , 3]],
    ['a date', new Date(0)],
  ])('writes %s at the top level as JSON.stringify does', (_name, value) => {
    expect(stringifyIteratively(value)).toBe(JSON.stringify(value));
    expect(stringifyIteratively(value, 2)).toBe(JSON.stringify(value, null, 2));
  });

  it('refuses what JSON.stringify refuses: cycles and big integers', () => {
    const looped: Record<string, unknown> = { id: 'a', children: [] };
    (looped.children as unknown[]).push({ id: 'b', children: [looped] });
    expect(() => stringifyIteratively(looped)).toThrow(TypeError);
    expect(() => stringifyIteratively({ big: 10n })).toThrow(TypeError);
    const shared = { id: 'same' };
    expect(stringifyIteratively([shared, shared])).toBe(JSON.stringify([shared, shared]));
  });

  it('writes, copies and indents a 10,000-deep chain that JSON.stringify cannot', () => {
    const deep = chain(10_000);
    expect(() => JSON.stringify(deep)).toThrow(RangeError);
    expect(stringifyJson(deep)).toBe(chainText(10_000));
    // Indented text grows with the square of the depth, so a shallower chain shows it.
    const indented = stringifyJson(chain(4_000), 2)!;
    expect(indented.split('\n').length).toBe(4_000 * 6 - 1);
    expect(indented.replace(/\s+/g, '')).toBe(chainText(4_000).replace(/\s+/g, ''));
    const copy = copyThroughJson(deep);
    expect(copy === deep).toBe(false);
    expect(stringifyJson(copy)).toBe(chainText(10_000));
  });

  it.each([
    ['Chromium and WebKit', new RangeError('Maximum call stack size exceeded')],
    ['Firefox', new Error('too much recursion')],
  ])('falls back to the iterative writer when the native one runs out of stack in %s', (_engine, failure) => {
    const tree = { id: 'root', text: 'Central Topic', children: [{ id: 'a', text: 'A', children: [] }] };
    const expected = JSON.stringify(tree);
    const native = vi.spyOn(JSON, 'stringify').mockImplementationOnce(() => {
      throw failure;
    });
    try {
      expect(stringifyJson(tree)).toBe(expected);
    } finally {
      native.mockRestore();
    }
  });

  it('passes other failures of the native writer on', () => {
    const looped: Record<string, unknown> = {};
    looped.self = looped;
    expect(() => stringifyJson(looped)).toThrow(TypeError);
  });
});
