import { useEffect, useState } from 'react';
import { createPortal } from 'react-dom';
import { CARD_WIDTH, placeTourCard, type TargetBox } from './tourPlacement';

/** How long a step waits for its target before the tour ends. */
export const TARGET_WAIT_MS = 4000;
const SPOTLIGHT_PAD = 4;

export interface TourOverlayProps {
  targetSelector: string;
  stepLabel: string;
  title: string;
  body: string;
  nextLabel?: string;
  onNext: () => void;
  onSkip: () => void;
}

function useTargetBox(selector: string): TargetBox | null {
  const [box, setBox] = useState<TargetBox | null>(null);
  useEffect(() => {
    let frame = 0;
    let target: Element | null = null;
    const measure = () => {
      if (!target) return;
      const r = target.getBoundingClientRect();
      setBox({ top: r.top, bottom: r.bottom, left: r.left, right: r.right });
    };
    const look = () => {
      target = document.querySelector(selector);
      if (target) measure();
      else frame = requestAnimationFrame(look);
    };
    setBox(null);
    look();
    window.addEventListener('resize', measure);
    window.addEventListener('scroll', measure, { capture: true, passive: true });
    return () => {
      cancelAnimationFrame(frame);
      window.removeEventListener('resize', measure);
      window.removeEventListener('scroll', measure, { capture: true });
    };
  }, [selector]);
  return box;
}

/** Spotlights one element and shows the step's card beside it. */
export function TourOverlay({ targetSelector, stepLabel, title, body, nextLabel = 'Next', onNext, onSkip }: TourOverlayProps) {
  const box = useTargetBox(targetSelector);
  const found = box !== null;

  useEffect(() => {
    if (found) return;
    const timer = setTimeout(onSkip, TARGET_WAIT_MS);
    return () => clearTimeout(timer);
  }, [found, onSkip, targetSelector]);

  useEffect(() => {
    const skipOnEscape = (event: KeyboardEvent) => {
      if (event.key === 'Escape') onSkip();
    };
    document.addEventListener('keydown', skipOnEscape);
    return () => document.removeEventListener('keydown', skipOnEscape);
  }, [onSkip]);

  if (!box) return null;
  const place = placeTourCard(box, window.innerWidth, window.innerHeight);
  const titleId = 'tour-card-title';
  return createPortal(
    <>
      <div
        data-testid="tour-spotlight"
        className="pointer-events-none fixed z-[1000] rounded-lg"
        style={{
          top: box.top - SPOTLIGHT_PAD,
          left: box.left - SPOTLIGHT_PAD,
          width: box.right - box.left + 2 * SPOTLIGHT_PAD,
          height: box.bottom - box.top + 2 * SPOTLIGHT_PAD,
          boxShadow: '0 0 0 3px var(--accent), 0 0 0 9999px rgba(2, 6, 23, 0.45)',
          transition: 'top 0.15s ease, left 0.15s ease, width 0.15s ease, height 0.15s ease',
        }}
      />
      <div
        role="dialog"
        aria-labelledby={titleId}
        className="fixed z-[1001] rounded-xl border border-slate-700 bg-surface-1 p-4 text-sm shadow-2xl"
        style={{
          width: CARD_WIDTH,
          left: place.left,
          ...(place.above ? { bottom: window.innerHeight - place.top } : { top: place.top }),
        }}
      >
        <span
          aria-hidden="true"
          className={`absolute h-3 w-3 rotate-45 border-slate-700 bg-surface-1 ${place.above ? '-bottom-1.5 border-b border-r' : '-top-1.5 border-l border-t'}`}
          style={{ left: place.arrowLeft - 6 }}
        />
        <div className="flex items-center justify-between gap-2">
          <span className="text-xs font-semibold uppercase tracking-wide text-accent">{stepLabel}</span>
          <button type="button" className="text-xs text-slate-400 hover:text-white" onClick={onSkip}>
            Skip tour
          </button>
        </div>
        <h2 id={titleId} className="mt-1 font-bold text-white">
          {title}
        </h2>
        <p className="mt-1 text-slate-300">{body}</p>
        <button type="button" className="mt-3 w-full rounded-lg bg-accent px-3 py-2 font-semibold text-white hover:bg-accent-hover" onClick={onNext}>
          {nextLabel}
        </button>
      </div>
    </>,
    document.body,
  );
}
