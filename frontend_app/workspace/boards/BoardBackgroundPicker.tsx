import { useState } from 'react';
import type { BoardBackground } from './boardDocument';
import { boardTextures } from './boardPalette';

export const DEFAULT_CUSTOM_BACKGROUND = '#1e3a2f';

/** The words for the current background, as the picker's button tooltip shows them. */
export function backgroundLabel(background: BoardBackground | null): string {
  if (!background) return 'Grid (default)';
  if (background.type === 'color') return 'Custom colour';
  return boardTextures.find((texture) => texture.id === background.id)?.label ?? 'Texture';
}

interface Props {
  background: BoardBackground | null;
  open: boolean;
  onToggle: () => void;
  onChoose: (background: BoardBackground | null) => void;
}

/** The "Background" button and its popover: five textures, a custom colour, or the default grid. */
export function BoardBackgroundPicker({ background, open, onToggle, onChoose }: Props) {
  const [custom, setCustom] = useState(background?.type === 'color' ? background.color : DEFAULT_CUSTOM_BACKGROUND);
  return (
    <div style={{ position: 'relative' }} onMouseDown={(event) => event.stopPropagation()}>
      <button type="button" className="board-btn" title={`Background: ${backgroundLabel(background)}`} onClick={onToggle}>
        Background
      </button>
      {open && (
        <div className="board-popover" role="dialog" aria-label="Background">
          <h4>Canvas texture</h4>
          <div className="board-textures">
            {boardTextures.map((texture) => {
              const chosen = background?.type === 'texture' && background.id === texture.id;
              return (
                <button
                  key={texture.id}
                  type="button"
                  className={`board-texture${chosen ? ' board-texture--chosen' : ''}`}
                  aria-pressed={chosen}
                  title={texture.label}
                  onClick={() => onChoose({ type: 'texture', id: texture.id })}
                >
                  <span style={{ background: texture.swatch }} />
                  <span>{texture.label}</span>
                </button>
              );
            })}
          </div>
          <h4>Custom colour</h4>
          <div className="board-colours">
            <input type="color" aria-label="Custom colour" value={custom} onChange={(event) => setCustom(event.target.value)} />
            <button
              type="button"
              className={`board-btn${background?.type === 'color' ? ' board-choice--chosen' : ''}`}
              onClick={() => onChoose({ type: 'color', color: custom })}
            >
              Apply colour
            </button>
          </div>
          <hr />
          <button type="button" className={`board-btn${background ? '' : ' board-choice--chosen'}`} onClick={() => onChoose(null)}>
            Grid (default)
          </button>
        </div>
      )}
    </div>
  );
}
