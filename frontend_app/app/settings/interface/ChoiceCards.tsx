export interface ChoiceCard<V extends string> {
  value: V;
  title: string;
  blurb: string;
}

export interface ChoiceCardsProps<V extends string> {
  choices: readonly ChoiceCard<V>[];
  active: V;
  onChoose: (value: V) => void;
}

/** Cards of which one is active; a click chooses another. */
export function ChoiceCards<V extends string>({ choices, active, onChoose }: ChoiceCardsProps<V>) {
  return (
    <div className="grid gap-2 sm:auto-cols-fr sm:grid-flow-col">
      {choices.map((choice) => {
        const current = choice.value === active;
        return (
          <button
            key={choice.value}
            type="button"
            aria-pressed={current}
            onClick={() => onChoose(choice.value)}
            className={`rounded-xl border p-3 text-left ${current ? 'border-accent bg-accent/10' : 'border-slate-700 hover:bg-surface-2'}`}
          >
            <span className="flex items-center justify-between gap-2">
              <span className="font-semibold text-white">{choice.title}</span>
              {current && <span className="rounded-full bg-accent px-2 py-0.5 text-xs text-white">Active</span>}
            </span>
            <span className="mt-1 block text-xs text-slate-400">{choice.blurb}</span>
          </button>
        );
      })}
    </div>
  );
}
