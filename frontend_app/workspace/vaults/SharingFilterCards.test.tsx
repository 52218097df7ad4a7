// @vitest-environment jsdom
import { cleanup, fireEvent, render, screen } from '@testing-library/react';
import { SharingFilterCards } from './SharingFilterCards';

afterEach(cleanup);

describe('sharing filter cards', () => {
  it.each([
    { shares: 0, sharedVaults: 0, imported: 0, filter: 'none' as const, texts: [] },
    { shares: 1, sharedVaults: 1, imported: 0, filter: 'none' as const, texts: ['I’m sharing1 active share across 1 vault · click to show'] },
    {
      shares: 3,
      sharedVaults: 2,
      imported: 1,
      filter: 'outgoing' as const,
      texts: ['I’m sharing3 active shares across 2 vaults · showing these', 'Shared with me1 vault imported from a share · click to show'],
    },
    { shares: 0, sharedVaults: 0, imported: 2, filter: 'imported' as const, texts: ['Shared with me2 vaults imported from a share · showing these'] },
  ])('$shares shares over $sharedVaults vaults, $imported imported, filter $filter', ({ shares, sharedVaults, imported, filter, texts }) => {
    render(
      <SharingFilterCards activeShareTotal={shares} sharedVaultCount={sharedVaults} importedCount={imported} filter={filter} onFilterChange={() => undefined} />,
    );
    const cards = screen.queryAllByRole('button');
    expect(cards.map((card) => card.textContent)).toEqual(texts);
    expect(cards.map((card) => card.getAttribute('aria-pressed'))).toEqual(
      texts.map((text) => String(text.endsWith('showing these'))),
    );
  });

  it('a card turns its filter on, and off again when it is on', () => {
    const changes: string[] = [];
    const { rerender } = render(
      <SharingFilterCards activeShareTotal={1} sharedVaultCount={1} importedCount={1} filter="none" onFilterChange={(f) => changes.push(f)} />,
    );
    fireEvent.click(screen.getByRole('button', { name: /Shared with me/ }));
    rerender(
      <SharingFilterCards activeShareTotal={1} sharedVaultCount={1} importedCount={1} filter="outgoing" onFilterChange={(f) => changes.push(f)} />,
    );
    fireEvent.click(screen.getByRole('button', { name: /I’m sharing/ }));
    expect(changes).toEqual(['imported', 'none']);
  });
});
