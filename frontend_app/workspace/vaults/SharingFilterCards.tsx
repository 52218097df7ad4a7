import type { SharingFilter } from './vaultRows';

const plural = (count: number, word: string) => `${count} ${word}${count === 1 ? '' : 's'}`;

export interface SharingFilterCardsProps {
  activeShareTotal: number;
  sharedVaultCount: number;
  importedCount: number;
  filter: SharingFilter;
  onFilterChange: (filter: SharingFilter) => void;
}

/** "I'm sharing" and "Shared with me": each shows its count and toggles its filter. */
export function SharingFilterCards({ activeShareTotal, sharedVaultCount, importedCount, filter, onFilterChange }: SharingFilterCardsProps) {
  const cards = [
    activeShareTotal > 0 && {
      value: 'outgoing' as const,
      heading: 'I’m sharing',
      text: `${plural(activeShareTotal, 'active share')} across ${plural(sharedVaultCount, 'vault')}`,
    },
    importedCount > 0 && {
      value: 'imported' as const,
      heading: 'Shared with me',
      text: `${plural(importedCount, 'vault')} imported from a share`,
    },
  ].filter((card) => card !== false);
  if (cards.length === 0) return null;
  return (
    <div className="flex flex-wrap gap-2 text-sm">
      {cards.map((card) => {
        const on = filter === card.value;
        return (
          <button
            key={card.value}
            type="button"
            aria-pressed={on}
            className={`rounded-xl border px-3 py-2 text-left ${on ? 'border-accent bg-accent/10' : 'border-slate-700 hover:bg-surface-2'}`}
            onClick={() => onFilterChange(on ? 'none' : card.value)}
          >
            <span className="block font-medium text-white">{card.heading}</span>
            <span className="block text-slate-400">
              {card.text}
              {on ? ' · showing these' : ' · click to show'}
            </span>
          </button>
        );
      })}
    </div>
  );
}
