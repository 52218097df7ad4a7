import { useCallback, useEffect, useMemo, useRef, useState } from 'react';
import type { MapNode } from '../../document';
import { findSearchHits } from './searchHits';

export interface MapSearch {
  query: string;
  setQuery: (query: string) => void;
  hits: readonly string[];
  /** Index of the current hit in the hits; 0 when there are none. */
  current: number;
  next: () => void;
  previous: () => void;
}

/**
 * The search bar's query and hits. The hits follow every change of the query or the map, and
 * each new list makes its first hit the selected node. A closed bar forgets its query.
 * `selectHit` answers whether it changed the map to show the hit (by unfolding what hid it): the
 * hits that change brings keep the current one.
 */
export function useMapSearch(root: MapNode, open: boolean, selectHit: (id: string) => boolean): MapSearch {
  const [query, setQuery] = useState('');
  const [current, setCurrent] = useState(0);
  const activeQuery = open ? query : '';
  const hits = useMemo(() => findSearchHits(root, activeQuery), [root, activeQuery]);
  const select = useRef(selectHit);
  select.current = selectHit;
  const revealed = useRef(false);

  useEffect(() => {
    if (revealed.current) {
      revealed.current = false;
      return;
    }
    setCurrent(0);
    if (hits.length > 0) revealed.current = select.current(hits[0]);
  }, [hits]);
  useEffect(() => {
    if (!open) setQuery('');
  }, [open]);

  const step = useCallback(
    (delta: number) => {
      if (hits.length === 0) return;
      const index = (current + delta + hits.length) % hits.length;
      setCurrent(index);
      revealed.current = select.current(hits[index]);
    },
    [current, hits],
  );
  return { query, setQuery, hits, current, next: () => step(1), previous: () => step(-1) };
}
