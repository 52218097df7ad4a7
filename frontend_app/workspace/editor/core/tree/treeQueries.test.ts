import { describe, expect, it } from 'vitest';
import { n } from '../operations/testTrees';
import { cloneTree, countDescendantCheckboxes, findNode, flattenAll, flattenVisible, isInSubtree, locateNode } from './index';

const tree = () =>
  n('root', [
    n('a', { collapsed: true }, [n('a1', { checked: true }), n('a2', { checked: false })]),
    n('b', [n('b1', { checked: true }, [n('b11', { checked: null })])]),
    n('dup'),
    n('c', [n('dup', { text: 'second' })]),
  ]);

describe('tree queries', () => {
  it('walks in pre-order, entering folded parts only when asked to', () => {
    expect(flattenAll(tree()).map((node) => node.id)).toEqual(['root', 'a', 'a1', 'a2', 'b', 'b1', 'b11', 'dup', 'c', 'dup']);
    expect(flattenVisible(tree()).map(({ node, depth, parent }) => `${node.id}@${depth}<${parent?.id ?? ''}`)).toEqual([
      'root@0<',
      'a@1<root',
      'b@1<root',
      'b1@2<b',
      'b11@3<b1',
      'dup@1<root',
      'c@1<root',
      'dup@2<c',
    ]);
  });

  it.each([
    ['root', undefined, 0],
    ['a2', 'a', 1],
    ['dup', 'root', 2],
    ['b11', 'b1', 0],
  ])('finds %s under %s at index %s (the first in pre-order)', (id, parent, index) => {
    const found = findNode(tree(), id)!;
    expect(found.parent?.id).toBe(parent);
    expect(found.index).toBe(index);
    expect(found.node.text).toBe(id);
    const path = locateNode(tree(), id)!;
    expect(path.nodes.map((node) => node.id).at(-1)).toBe(id);
    expect(path.indices).toHaveLength(path.nodes.length - 1);
  });

  it.each([
    ['a', 'a2', true],
    ['a', 'a', true],
    ['b', 'b11', true],
    ['b1', 'b', false],
    ['missing', 'a', false],
  ])('tells whether %s holds %s', (ancestor, id, inside) => {
    expect(isInSubtree(tree(), ancestor, id)).toBe(inside);
  });

  it('counts the checkboxes below a node, folded parts included', () => {
    const root = tree();
    expect(countDescendantCheckboxes(root)).toEqual({ total: 3, checked: 2 });
    expect(countDescendantCheckboxes(findNode(root, 'b1')!.node)).toEqual({ total: 0, checked: 0 });
  });

  it('copies through JSON, dropping members whose value is undefined', () => {
    const source = n('root', { customX: undefined }, [n('a')]);
    const copy = cloneTree(source);
    expect(copy).toEqual({ id: 'root', text: 'root', children: [{ id: 'a', text: 'a', children: [] }] });
    expect(copy.children[0]).not.toBe(source.children[0]);
    expect('customX' in copy).toBe(false);
  });
});
