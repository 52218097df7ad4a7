import type { BoardConnection } from './BoardConnection';
import type { Point } from './boardGeometry';
import type { BoardItem } from './boardItems';

export interface ContextMenuState {
  left: number;
  top: number;
  item: BoardItem | null;
  connection: BoardConnection | null;
  world: Point;
}

interface Props {
  menu: ContextMenuState;
  onAddCard: () => void;
  onAddImage: () => void;
  onAddPdf: () => void;
  onEdit: (item: BoardItem) => void;
  onDuplicate: (item: BoardItem) => void;
  onDelete: (item: BoardItem) => void;
  onEditConnection: (connection: BoardConnection) => void;
  onDeleteConnection: (connection: BoardConnection) => void;
}

const MENU_WIDTH = 180;
const MENU_HEIGHT = 130;

/** The menu at the pointer: adding on empty space, editing an item, or editing a string. */
export function BoardContextMenu({ menu, ...on }: Props) {
  // Kept inside the window so that no entry is cut off near an edge.
  const left = Math.max(4, Math.min(menu.left, window.innerWidth - MENU_WIDTH - 4));
  const top = Math.max(4, Math.min(menu.top, window.innerHeight - MENU_HEIGHT - 4));
  const { item, connection } = menu;
  return (
    <div className="board-menu" role="menu" style={{ left, top }} onMouseDown={(event) => event.stopPropagation()}>
      {item ? (
        <>
          <button type="button" role="menuitem" onClick={() => on.onEdit(item)}>
            Edit
          </button>
          <button type="button" role="menuitem" onClick={() => on.onDuplicate(item)}>
            Duplicate
          </button>
          <hr />
          <button type="button" role="menuitem" className="board-danger" onClick={() => on.onDelete(item)}>
            Delete
          </button>
        </>
      ) : connection ? (
        <>
          <button type="button" role="menuitem" onClick={() => on.onEditConnection(connection)}>
            Edit connection…
          </button>
          <hr />
          <button type="button" role="menuitem" className="board-danger" onClick={() => on.onDeleteConnection(connection)}>
            Delete connection
          </button>
        </>
      ) : (
        <>
          <button type="button" role="menuitem" onClick={on.onAddCard}>
            Add card
          </button>
          <button type="button" role="menuitem" onClick={on.onAddImage}>
            Add image…
          </button>
          <button type="button" role="menuitem" onClick={on.onAddPdf}>
            Add PDF…
          </button>
        </>
      )}
    </div>
  );
}
