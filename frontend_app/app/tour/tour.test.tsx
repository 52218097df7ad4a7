// @vitest-environment jsdom
import { act, cleanup, fireEvent, render, screen } from '@testing-library/react';
import { afterEach, beforeEach, describe, expect, it, vi } from 'vitest';
import { placeTourCard } from './tourPlacement';
import { TourOverlay } from './TourOverlay';
import { useOnboardingTourStore } from './useOnboardingTourStore';

const initial = useOnboardingTourStore.getState();
beforeEach(() => useOnboardingTourStore.setState(initial, true));
afterEach(() => {
  cleanup();
  vi.useRealTimers();
});

const progress = () => {
  const { active, completed, stepIndex } = useOnboardingTourStore.getState();
  return { active, completed, stepIndex };
};

describe('onboarding tour store', () => {
  it('walks eight steps and completes on the last Next', () => {
    const tour = useOnboardingTourStore.getState();
    tour.start();
    for (let i = 0; i < 7; i++) tour.next();
    expect(progress()).toEqual({ active: true, completed: false, stepIndex: 7 });
    tour.next();
    expect(progress()).toMatchObject({ active: false, completed: true });
  });

  it.each([
    { name: 'forward', from: 1, to: 4, expected: { active: true, completed: false, stepIndex: 4 } },
    { name: 'backward is ignored', from: 5, to: 2, expected: { active: true, completed: false, stepIndex: 5 } },
    { name: 'past the end completes', from: 3, to: 8, expected: { active: false, completed: true, stepIndex: 3 } },
  ])('goToStep $name', ({ from, to, expected }) => {
    useOnboardingTourStore.setState({ active: true, stepIndex: from });
    useOnboardingTourStore.getState().goToStep(to);
    expect(progress()).toEqual(expected);
  });

  it('goToStep does nothing while the tour is not running', () => {
    useOnboardingTourStore.getState().goToStep(3);
    expect(progress()).toEqual({ active: false, completed: false, stepIndex: 0 });
  });
});

describe('tour card placement', () => {
  it.each([
    { name: 'below a target with room', target: { top: 100, bottom: 130, left: 500, right: 560 }, above: false, top: 140, left: 272 },
    { name: 'above a target near the bottom', target: { top: 700, bottom: 730, left: 500, right: 560 }, above: true, top: 690, left: 272 },
    { name: 'inside the right edge', target: { top: 10, bottom: 40, left: 1100, right: 1300 }, above: false, top: 50, left: 1280 - 288 - 12 },
    { name: 'inside the left edge', target: { top: 10, bottom: 40, left: 0, right: 40 }, above: false, top: 50, left: 12 },
  ])('$name', ({ target, above, top, left }) => {
    expect(placeTourCard(target, 1280, 800)).toMatchObject({ above, top, left });
  });

  it('keeps the arrow 16 px inside the card', () => {
    expect(placeTourCard({ top: 10, bottom: 40, left: 0, right: 20 }, 1280, 800).arrowLeft).toBe(16);
    expect(placeTourCard({ top: 10, bottom: 40, left: 1260, right: 1280 }, 1280, 800).arrowLeft).toBe(288 - 16);
  });
});

describe('TourOverlay', () => {
  it('ends the tour when its target never appears within 4 seconds', () => {
    vi.useFakeTimers();
    const onSkip = vi.fn();
    render(<TourOverlay targetSelector='[data-tour="gone"]' stepLabel="Step 3 of 8" title="T" body="B" onNext={() => {}} onSkip={onSkip} />);
    act(() => vi.advanceTimersByTime(3900));
    expect(onSkip).not.toHaveBeenCalled();
    act(() => vi.advanceTimersByTime(200));
    expect(onSkip).toHaveBeenCalledTimes(1);
  });

  it('shows the card for a present target; Escape and Skip tour skip', () => {
    document.body.insertAdjacentHTML('beforeend', '<button data-tour="here">x</button>');
    const onSkip = vi.fn();
    render(<TourOverlay targetSelector='[data-tour="here"]' stepLabel="Step 1 of 8" title="Start here" body="B" onNext={() => {}} onSkip={onSkip} />);
    expect(screen.getByRole('dialog', { name: 'Start here' }).textContent).toContain('Step 1 of 8');
    fireEvent.keyDown(document, { key: 'Escape' });
    fireEvent.click(screen.getByRole('button', { name: 'Skip tour' }));
    expect(onSkip).toHaveBeenCalledTimes(2);
  });
});
