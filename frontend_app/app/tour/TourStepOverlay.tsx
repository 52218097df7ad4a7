import { useOnboardingTourStore } from './useOnboardingTourStore';
import { stepLabel, tourSteps } from './tourSteps';
import { TourOverlay } from './TourOverlay';

/** Draws the tour's current step when it is one of the steps this page shows. */
export function TourStepOverlay({ steps }: { steps: readonly number[] }) {
  const active = useOnboardingTourStore((s) => s.active);
  const index = useOnboardingTourStore((s) => s.stepIndex);
  const next = useOnboardingTourStore((s) => s.next);
  const skip = useOnboardingTourStore((s) => s.skip);
  if (!active || !steps.includes(index)) return null;
  const step = tourSteps[index];
  return (
    <TourOverlay
      key={index}
      targetSelector={step.target}
      stepLabel={stepLabel(index)}
      title={step.title}
      body={step.body}
      nextLabel={step.nextLabel}
      onNext={next}
      onSkip={skip}
    />
  );
}
