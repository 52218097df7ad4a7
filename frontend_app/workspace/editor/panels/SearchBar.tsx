import { useEffect, useRef, type KeyboardEvent } from 'react';
import { CrossGlyph } from '../controls/controlGlyphs';
import { EDITOR_FIELD } from '../controls/editorField';
import type { MapSearch } from './useMapSearch';

export interface SearchBarProps {
  search: MapSearch;
  /** Changes on every request to search, so a second Ctrl+F puts the focus back in the field. */
  focusRequest: number;
  onClose: () => void;
}

/** The map's search field with the current hit's position; its keys never reach the map. */
export function SearchBar({ search, focusRequest, onClose }: SearchBarProps) {
  const field = useRef<HTMLInputElement>(null);
  // The focus moves at once: keys typed straight after Ctrl+F belong in the field, not to the map's shortcuts.
  useEffect(() => {
    field.current?.focus();
  }, [focusRequest]);

  const onKeyDown = (event: KeyboardEvent<HTMLInputElement>) => {
    event.stopPropagation();
    if (event.key === 'Enter') {
      event.preventDefault();
      if (event.shiftKey) search.previous();
      else search.next();
    } else if (event.key === 'Escape') onClose();
  };

  return (
    <div
      role="search"
      className="mm-search-bar absolute left-1/2 top-2 z-20 flex -translate-x-1/2 items-center gap-2 rounded-lg border border-slate-700 bg-surface-1 px-2 py-1 text-sm text-slate-200 shadow-lg"
    >
      <input
        ref={field}
        aria-label="Search nodes"
        placeholder="Search nodes…"
        className={`${EDITOR_FIELD} w-56`}
        value={search.query}
        onChange={(event) => search.setQuery(event.target.value)}
        onKeyDown={onKeyDown}
      />
      {search.hits.length > 0 && (
        <span className="mm-search-count tabular-nums text-xs text-slate-400">
          {search.current + 1}/{search.hits.length}
        </span>
      )}
      <button type="button" className="rounded p-1 hover:bg-surface-2" title="Close search" aria-label="Close search" onClick={onClose}>
        <CrossGlyph />
      </button>
    </div>
  );
}
