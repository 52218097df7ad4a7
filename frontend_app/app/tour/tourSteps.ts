export interface TourStep {
  target: string;
  title: string;
  body: string;
  nextLabel: string;
}

/** The eight steps, in order: vault list, editor, then back on the vault list. */
export const tourSteps: readonly TourStep[] = [
  { target: '[data-tour="new-vault"]', title: 'Start here', body: 'Create a blank mind map or detective board.', nextLabel: 'Next' },
  {
    target: '[data-tour="import-vault"]',
    title: 'Or import a file',
    body: 'Bring in Markdown, FreeMind, FreePlane, WiseMapping, or XMind files — everything is encrypted on your device first.',
    nextLabel: 'Got it',
  },
  {
    target: '[data-tour="add-child"]',
    title: 'Add your first idea',
    body: 'Click here (or press Tab) to add a child node to the selected one.',
    nextLabel: 'Next',
  },
  {
    target: '[data-tour="save"]',
    title: 'Save your changes',
    body: "Edits aren't synced until you save — click here or press Ctrl+S. Head back to your vaults to continue the tour.",
    nextLabel: 'Next',
  },
  {
    target: '[data-tour="settings-gear"]',
    title: 'Your account settings',
    body: 'Manage your profile, appearance, feedback and the changelog from here.',
    nextLabel: 'Next',
  },
  {
    target: '[data-tour="view-toggle"]',
    title: 'Grid or table',
    body: 'Switch between a visual grid of vaults or a compact table — whichever fits your workflow.',
    nextLabel: 'Next',
  },
  {
    target: '[data-tour="vault-actions"]',
    title: 'Manage a vault',
    body: 'Rename it, browse its version history, or delete it from these icons.',
    nextLabel: 'Next',
  },
  {
    target: '[data-tour="vault-details"]',
    title: 'Customize a vault',
    body: 'Give it a card color, a private note, and color-coded labels to keep vaults organized.',
    nextLabel: "Got it, I'm done",
  },
];

export const TOUR_STEP_COUNT = 8;

export function stepLabel(index: number): string {
  return `Step ${index + 1} of ${TOUR_STEP_COUNT}`;
}

/** Steps shown by the editor; the vault list shows the rest. */
export const editorTourSteps: readonly number[] = [2, 3];
