import { useLayoutEffect, useRef, useState } from 'react';
import { contextMenuEntries, contextMenuHeader, type ContextMenuFacts, type ContextMenuHost } from './contextMenuEntries';
import { useMenuKeys } from './useMenuKeys';

export interface ContextMenuProps extends ContextMenuFacts {
  /** Where the right click happened, in window coordinates. */
  x: number;
  y: number;
  host: ContextMenuHost;
  onClose: () => void;
}

const EDGE = 8;

/** A node's right-click menu over an overlay that closes it; every entry closes it too. */
export function ContextMenu({ x, y, host, onClose, ...facts }: ContextMenuProps) {
  const menu = useRef<HTMLDivElement>(null);
  const onKeyDown = useMenuKeys(menu, onClose);
  const [place, setPlace] = useState({ left: x, top: y });
  // Kept inside the window: a click near the right or bottom edge opens it leftwards or upwards.
  useLayoutEffect(() => {
    const box = menu.current?.getBoundingClientRect();
    if (!box) return;
    setPlace({
      left: Math.max(EDGE, Math.min(x, window.innerWidth - box.width - EDGE)),
      top: Math.max(EDGE, Math.min(y, window.innerHeight - box.height - EDGE)),
    });
  }, [x, y]);
  const choose = (act: (host: ContextMenuHost) => void) => {
    onClose();
    act(host);
  };
  return (
    <>
      <div className="mm-context-overlay" onClick={onClose} onContextMenu={(event) => {
        event.preventDefault();
        onClose();
      }} />
      <div
        ref={menu}
        role="menu"
        aria-label="Node menu"
        className="mm-menu mm-context-menu"
        style={{ left: place.left, top: place.top }}
        onKeyDown={onKeyDown}
        onContextMenu={(event) => event.preventDefault()}
      >
        <div className="mm-context-header">{contextMenuHeader(facts.node.text)}</div>
        {contextMenuEntries(facts).map((entry, index) => {
          if (entry.kind === 'divider') return <div key={`divider-${index}`} className="mm-menu-divider" role="separator" />;
          if (entry.kind === 'choices')
            return (
              <div key={entry.caption} className="mm-menu-choices" role="group" aria-label={entry.caption}>
                <span className="mm-menu-caption">{entry.caption}</span>
                {entry.choices.map((choice) => (
                  <button
                    key={choice.caption}
                    type="button"
                    role="menuitemradio"
                    aria-checked={choice.active}
                    aria-label={`${entry.caption} ${choice.title}`}
                    title={choice.title}
                    className={`mm-menu-choice${choice.active ? ' mm-btn--active' : ''}`}
                    onClick={() => choose(choice.act)}
                  >
                    {choice.caption}
                  </button>
                ))}
                {entry.hint && <kbd className="mm-menu-key">{entry.hint}</kbd>}
              </div>
            );
          return (
            <button
              key={entry.caption}
              type="button"
              role="menuitem"
              className={`mm-menu-item${entry.danger ? ' mm-menu-item--danger' : ''}`}
              onClick={() => choose(entry.act)}
            >
              <span className="mm-menu-caption">{entry.caption}</span>
              {entry.hint && <kbd className="mm-menu-key">{entry.hint}</kbd>}
            </button>
          );
        })}
      </div>
    </>
  );
}
