import { memo, useState, type MouseEvent } from 'react';
import { useUiPrefsStore } from '../../../app/stores/uiPrefsStore';
import { NodeIcon, nodeIconNames } from '../core/icons';
import { CrossGlyph } from './controlGlyphs';
import { namesContaining, noIconsMatch } from './iconSearch';
import { separatorStyle, TRAY_SEPARATOR, trayStripClass, type TrayOrientation } from './trayOrientation';

export interface IconTrayProps {
  orientation: TrayOrientation;
  currentIcons: readonly string[];
  onSelect: (name: string | null) => void;
}

const ICON_BUTTON = 'mm-tray-icon flex h-7 w-7 shrink-0 items-center justify-center rounded text-slate-200 hover:bg-surface-2';

/** A docked strip of icons with a search: clear, the user's favourites, then the rest of the registry. */
export const IconTray = memo(function IconTray({ orientation, currentIcons, onSelect }: IconTrayProps) {
  const favourites = useUiPrefsStore((s) => s.iconFavourites);
  const toggleFavourite = useUiPrefsStore((s) => s.toggleIconFavourite);
  const [text, setText] = useState('');
  const query = text.trim().toLowerCase();
  const listed = query ? namesContaining(nodeIconNames, query) : nodeIconNames.filter((name) => !favourites.includes(name));
  const separator = <span className={TRAY_SEPARATOR} style={separatorStyle(orientation)} aria-hidden="true" />;

  const iconButton = (name: string, key: string) => (
    <button
      key={key}
      type="button"
      className={`${ICON_BUTTON}${currentIcons.includes(name) ? ' active bg-surface-2 ring-1 ring-accent' : ''}`}
      title={name}
      aria-label={name}
      aria-pressed={currentIcons.includes(name)}
      onClick={() => onSelect(name)}
      onContextMenu={(event: MouseEvent) => {
        event.preventDefault();
        toggleFavourite(name);
      }}
    >
      <NodeIcon name={name} size={16} />
    </button>
  );

  return (
    <div className={trayStripClass(orientation)} role="toolbar" aria-label="Icon tray" aria-orientation={orientation}>
      <input
        type="search"
        className="w-24 shrink-0 rounded bg-surface-2 px-1.5 py-0.5 text-xs text-slate-100"
        placeholder="Search…"
        aria-label="Search icons"
        value={text}
        onChange={(event) => setText(event.target.value)}
      />
      {separator}
      <button
        type="button"
        className={`${ICON_BUTTON} mm-tray-icon--clear text-slate-400`}
        title="Remove all icons"
        aria-label="Remove all icons"
        onClick={() => onSelect(null)}
      >
        <CrossGlyph />
      </button>
      {!query && favourites.length > 0 && (
        <>
          {separator}
          {favourites.map((name) => iconButton(name, `favourite-${name}`))}
        </>
      )}
      {separator}
      {listed.length > 0 ? (
        listed.map((name) => iconButton(name, name))
      ) : (
        <span className="mm-tray-empty px-1 text-xs text-slate-400">{noIconsMatch(text)}</span>
      )}
    </div>
  );
});
