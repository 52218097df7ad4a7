import { create } from 'zustand';
import { persist } from 'zustand/middleware';
import { isBoolean, persistedRecord, type FieldCheck } from '../stores/persistedRecord';
import { TOUR_STEP_COUNT } from './tourSteps';

export interface OnboardingTourState {
  active: boolean;
  completed: boolean;
  stepIndex: number;
  start: () => void;
  next: () => void;
  /** Moves forward only, and only while the tour runs; past the last step completes it. */
  goToStep: (index: number) => void;
  skip: () => void;
}

export const ONBOARDING_STORAGE_KEY = 'quorrelstead-onboarding';

const isStepIndex: FieldCheck = (v) => Number.isInteger(v) && (v as number) >= 0 && (v as number) < TOUR_STEP_COUNT;
const finished = { active: false, completed: true };

export const useOnboardingTourStore = create<OnboardingTourState>()(
  persist(
    (set) => ({
      active: false,
      completed: false,
      stepIndex: 0,
      start: () => set({ active: true, completed: false, stepIndex: 0 }),
      next: () =>
        set((s) => (s.stepIndex + 1 >= TOUR_STEP_COUNT ? finished : { stepIndex: s.stepIndex + 1 })),
      goToStep: (index) =>
        set((s) => {
          if (!s.active) return {};
          if (index >= TOUR_STEP_COUNT) return finished;
          return index > s.stepIndex ? { stepIndex: index } : {};
        }),
      skip: () => set(finished),
    }),
    persistedRecord<OnboardingTourState>(ONBOARDING_STORAGE_KEY, {
      active: isBoolean,
      completed: isBoolean,
      stepIndex: isStepIndex,
    }),
  ),
);
