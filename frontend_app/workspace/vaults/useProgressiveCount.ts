import { useEffect, useState } from 'react';

export const FIRST_ROWS = 40;
export const ROWS_PER_TASK = 200;

/**
 * How many of `total` items to draw: the first screenful at once, then more in each later task,
 * so that a long list paints its top rows without waiting for the rest.
 */
export function useProgressiveCount(total: number, first = FIRST_ROWS, step = ROWS_PER_TASK): number {
  const [count, setCount] = useState(first);
  useEffect(() => {
    if (count >= total) return;
    const timer = setTimeout(() => setCount((drawn) => drawn + step), 0);
    return () => clearTimeout(timer);
  }, [count, step, total]);
  return Math.min(count, total);
}
