import { ROOT_ID, type MapNode } from '../../../document';
import { horizontalGap, siblingGap, type MapLayout } from '../layout';
import { findNode } from './treeQueries';
import { hasFreePosition, mutateNode, type AddedNode } from './treeEdits';

/**
 * Gives a new node a free position when its parent or its siblings have one,
 * so that it appears beside a moved parent rather than at the parent's
 * computed place.
 */
export function placeNewNode(
  result: AddedNode | undefined,
  layout: (root: MapNode) => MapLayout,
): AddedNode | undefined {
  if (!result) return undefined;
  const parent = result.parent;
  const onLeftSide = result.side === 'left';
  const siblings =
    parent.id === ROOT_ID ? parent.children.filter((child) => (child.side === 'left') === onLeftSide) : parent.children;
  if (!hasFreePosition(parent) && !siblings.some(hasFreePosition)) return result;

  const boxes = layout(result.root);
  const u = boxes.get(result.node.id);
  const p = boxes.get(parent.id);
  if (!u || !p) return result;
  const position = siblings.indexOf(result.node);
  const previous = position > 0 ? boxes.get(siblings[position - 1].id) : undefined;
  const left = u.direction === 'left';
  let customX: number;
  let customY: number;
  if (previous) {
    customX = Math.round(left ? previous.x + previous.w - u.w : previous.x);
    customY = Math.round(previous.y + previous.h + siblingGap);
  } else {
    customX = Math.round(left ? p.x - u.w - horizontalGap : p.x + p.w + horizontalGap);
    customY = Math.round(p.y + (p.h - u.h) / 2);
  }
  let placed: MapNode = result.node;
  const root = mutateNode(result.root, result.node.id, (node) => {
    node.customX = customX;
    node.customY = customY;
    placed = node;
  })!;
  return { root, node: placed, side: result.side, parent: findNode(root, parent.id)!.node };
}
