import { memo, type MouseEvent } from 'react';
import { useUiPrefsStore } from '../../../app/stores/uiPrefsStore';
import { trayPalette } from '../core/palettes';
import { DiagonalGlyph } from './controlGlyphs';
import { separatorStyle, TRAY_SEPARATOR, trayStripClass, type TrayOrientation } from './trayOrientation';

export interface ColourTrayProps {
  orientation: TrayOrientation;
  currentColour: string | null;
  onSelect: (colour: string | null) => void;
}

const SWATCH = 'mm-tray-swatch h-5 w-5 shrink-0 rounded border border-slate-600';

/** A docked strip of colours: clear, the user's favourites, then the palette; a right click keeps a favourite. */
export const ColourTray = memo(function ColourTray({ orientation, currentColour, onSelect }: ColourTrayProps) {
  const favourites = useUiPrefsStore((s) => s.colourFavourites);
  const toggleFavourite = useUiPrefsStore((s) => s.toggleColourFavourite);
  const separator = <span className={TRAY_SEPARATOR} style={separatorStyle(orientation)} aria-hidden="true" />;

  const swatch = (colour: string, key: string) => (
    <button
      key={key}
      type="button"
      className={SWATCH}
      title={colour}
      aria-label={colour}
      style={{
        background: colour,
        outline: colour === currentColour ? '2px solid var(--text-primary)' : undefined,
        outlineOffset: colour === currentColour ? 1 : undefined,
      }}
      onClick={() => onSelect(colour)}
      onContextMenu={(event: MouseEvent) => {
        event.preventDefault();
        toggleFavourite(colour);
      }}
    />
  );

  return (
    <div className={trayStripClass(orientation)} role="toolbar" aria-label="Colour tray" aria-orientation={orientation}>
      <button
        type="button"
        className={`${SWATCH} mm-tray-swatch--clear flex items-center justify-center text-slate-400`}
        title="Default (no colour)"
        aria-label="Default (no colour)"
        onClick={() => onSelect(null)}
      >
        <DiagonalGlyph />
      </button>
      {favourites.length > 0 && (
        <>
          {separator}
          {favourites.map((colour) => swatch(colour, `favourite-${colour}`))}
        </>
      )}
      {separator}
      {trayPalette.map((colour) => swatch(colour, colour))}
    </div>
  );
});
