export interface SwitchControlProps {
  checked: boolean;
  onChange: (checked: boolean) => void;
  /** Accessible name of the switch. */
  label: string;
  disabled?: boolean;
}

/** An on/off check box drawn as a pill with a sliding knob. */
export function SwitchControl({ checked, onChange, label, disabled = false }: SwitchControlProps) {
  return (
    <span className="relative inline-flex h-6 w-11 shrink-0">
      <input
        type="checkbox"
        role="switch"
        aria-label={label}
        aria-checked={checked}
        checked={checked}
        disabled={disabled}
        onChange={(event) => onChange(event.target.checked)}
        className="peer absolute inset-0 z-10 m-0 cursor-pointer appearance-none rounded-full opacity-0 disabled:cursor-not-allowed"
      />
      <span
        aria-hidden="true"
        className={`absolute inset-0 rounded-full border transition-colors peer-focus-visible:ring-2 peer-focus-visible:ring-accent ${
          checked ? 'border-accent bg-accent' : 'border-border-light bg-surface-2'
        }`}
      />
      <span
        aria-hidden="true"
        data-knob
        className={`absolute top-[2px] h-[18px] w-[18px] rounded-full transition-transform ${
          checked ? 'translate-x-5 bg-white' : 'bg-[var(--text-muted)]'
        }`}
        style={{ left: 3 }}
      />
    </span>
  );
}
