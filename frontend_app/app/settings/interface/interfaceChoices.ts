import type { DensityPreset, KeyboardLayout, TrayPosition } from '../../stores';

export const densityChoices: readonly { value: DensityPreset; title: string; blurb: string }[] = [
  {
    value: 'lean',
    title: 'Lean',
    blurb:
      'Smaller buttons. Only the essentials stay on the toolbar; the rest live in a "More actions" menu. Status bar hidden by default.',
  },
  { value: 'standard', title: 'Standard', blurb: 'Today\u2019s toolbar \u2014 every action visible, default sizing.' },
  {
    value: 'large',
    title: 'Large',
    blurb: 'Bigger buttons with labels under the essentials. Colour and icon trays turn on by default.',
  },
];

export const keyboardLayoutChoices: readonly { value: KeyboardLayout; title: string; blurb: string }[] = [
  {
    value: 'freemind',
    title: 'FreeMind',
    blurb: 'F-key driven \u2014 Tab/Enter to add, F2 rename, F9/F10 undo/redo. The classic mind-map layout.',
  },
  {
    value: 'mac',
    title: 'Mac',
    blurb: 'Modelled on MindNode \u2014 no function keys. \u2318Return rename, \u2318Z/\u21e7\u2318Z undo/redo, B for colour, H for root.',
  },
];

export const trayPositions: readonly TrayPosition[] = ['top', 'bottom', 'left', 'right'];

export function capitalised(word: string): string {
  return word.charAt(0).toUpperCase() + word.slice(1);
}

/** An interface-scale step as the select shows it, e.g. "125 %". */
export function scaleLabel(scale: number): string {
  return `${Math.round(scale * 100)} %`;
}
