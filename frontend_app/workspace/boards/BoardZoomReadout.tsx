import { useSyncExternalStore } from 'react';

/**
 * The zoom shown in whole percent. A zoom changes on every frame of its animation; held here
 * rather than in the board editor's state, a change re-renders only the readout, and only when
 * the shown percentage changes.
 */
export class ZoomPercent {
  private percent = 100;
  private readonly listeners = new Set<() => void>();

  set(zoom: number) {
    const percent = Math.round(zoom * 100);
    if (percent === this.percent) return;
    this.percent = percent;
    for (const listener of this.listeners) listener();
  }

  readonly get = () => this.percent;

  readonly subscribe = (listener: () => void) => {
    this.listeners.add(listener);
    return () => {
      this.listeners.delete(listener);
    };
  };
}

export function BoardZoomReadout({ zoom }: { zoom: ZoomPercent }) {
  const percent = useSyncExternalStore(zoom.subscribe, zoom.get);
  return <span className="board-zoom">{percent}%</span>;
}
