import { useEffect } from 'react';
import { useOnboardingTourStore } from '../../app/tour/useOnboardingTourStore';

const FIRST_EDITOR_STEP = 2;
const GRID_ONLY_STEP = 7;

export interface VaultListTourInput {
  hasSessionKeys: boolean;
  loading: boolean;
  vaultCount: number;
  /** The create or the import menu is open. */
  menuOpen: boolean;
  gridView: boolean;
}

/** Starts the guided tour for a user with no vaults and moves it on as the list is used. */
export function useVaultListTour({ hasSessionKeys, loading, vaultCount, menuOpen, gridView }: VaultListTourInput): void {
  const { active, completed, stepIndex, start, goToStep, next } = useOnboardingTourStore();

  useEffect(() => {
    if (hasSessionKeys && !loading && vaultCount === 0 && !active && !completed) start();
  }, [hasSessionKeys, loading, vaultCount, active, completed, start]);

  useEffect(() => {
    if (active && menuOpen && stepIndex < FIRST_EDITOR_STEP) goToStep(FIRST_EDITOR_STEP);
  }, [active, menuOpen, stepIndex, goToStep]);

  useEffect(() => {
    if (active && stepIndex === GRID_ONLY_STEP && !gridView) next();
  }, [active, stepIndex, gridView, next]);
}

/** The steps the vault list shows. */
export const vaultListTourSteps: readonly number[] = [0, 1, 4, 5, 6, 7];
