// @vitest-environment jsdom
import { cleanup, fireEvent, render, screen, within } from '@testing-library/react';
import { afterEach, beforeEach, describe, expect, it, vi } from 'vitest';
import { useUiPrefsStore } from '../../../app/stores/uiPrefsStore';
import { ColourTray } from './ColourTray';
import { IconTray } from './IconTray';
import { TrayDock } from './TrayDock';

beforeEach(() => {
  useUiPrefsStore.setState({ colourFavourites: [], iconFavourites: [], colourTrayEnabled: false, iconTrayEnabled: false });
});
afterEach(cleanup);

const labels = (elements: HTMLElement[]) => elements.map((element) => element.getAttribute('aria-label'));

describe('ColourTray', () => {
  const renderTray = (currentColour: string | null = null) => {
    const onSelect = vi.fn();
    render(<ColourTray orientation="vertical" currentColour={currentColour} onSelect={onSelect} />);
    return { onSelect, tray: screen.getByRole('toolbar', { name: 'Colour tray' }) };
  };

  it('offers clear, then the 54 palette colours; a click reports the colour or none', () => {
    const { onSelect, tray } = renderTray();
    expect(tray.className).toContain('mm-tray--vertical');
    const swatches = within(tray).getAllByRole('button');
    expect(swatches).toHaveLength(55);
    expect(labels(swatches.slice(0, 3))).toEqual(['Default (no colour)', '#7f1d1d', '#b91c1c']);
    fireEvent.click(swatches[0]);
    fireEvent.click(swatches[54]);
    expect(onSelect.mock.calls).toEqual([[null], ['#e4e4e7']]);
  });

  it('keeps favourites by right click, in the order added, before the palette; a second right click drops one', () => {
    const { tray } = renderTray();
    for (const colour of ['#22c55e', '#7f1d1d']) {
      const event = fireEvent.contextMenu(within(tray).getAllByRole('button', { name: colour }).at(-1)!);
      expect(event).toBe(false);
    }
    expect(useUiPrefsStore.getState().colourFavourites).toEqual(['#22c55e', '#7f1d1d']);
    expect(labels(within(tray).getAllByRole('button').slice(0, 4))).toEqual(['Default (no colour)', '#22c55e', '#7f1d1d', '#7f1d1d']);
    expect(tray.querySelectorAll('.mm-tray-sep')).toHaveLength(2);
    fireEvent.contextMenu(within(tray).getAllByRole('button', { name: '#22c55e' })[0]);
    expect(useUiPrefsStore.getState().colourFavourites).toEqual(['#7f1d1d']);
  });

  it('outlines only the current colour', () => {
    const { tray } = renderTray('#2563eb');
    const outlined = within(tray).getAllByRole('button').filter((swatch) => swatch.style.outline !== '');
    expect(labels(outlined)).toEqual(['#2563eb']);
    expect(outlined[0].style.outline).toBe('2px solid var(--text-primary)');
  });
});

describe('IconTray', () => {
  const renderTray = (currentIcons: string[] = []) => {
    const onSelect = vi.fn();
    render(<IconTray orientation="horizontal" currentIcons={currentIcons} onSelect={onSelect} />);
    const tray = screen.getByRole('toolbar', { name: 'Icon tray' });
    const icons = () => labels(within(tray).getAllByRole('button')).filter((name) => name !== 'Remove all icons');
    return { onSelect, tray, icons };
  };
  const type = (text: string) => fireEvent.change(screen.getByRole('searchbox', { name: 'Search icons' }), { target: { value: text } });

  it('with an empty query shows a favourite once, in the favourites row', () => {
    useUiPrefsStore.setState({ iconFavourites: ['Star', 'Bug'] });
    const { icons } = renderTray();
    expect(icons()).toHaveLength(120);
    expect(icons().slice(0, 3)).toEqual(['Star', 'Bug', 'Heart']);
    expect(icons().filter((name) => name === 'Star')).toHaveLength(1);
  });

  it.each([
    { query: 'star', shown: ['Star'] },
    { query: '  CLOUD ', shown: ['Cloud', 'CloudRain'] },
    { query: 'circle', shown: ['AlertCircle', 'HelpCircle', 'MessageCircle', 'PlayCircle', 'PauseCircle', 'StopCircle'] },
  ])('the query "$query" lists $shown, favourites included', ({ query, shown }) => {
    useUiPrefsStore.setState({ iconFavourites: ['Star', 'Cloud'] });
    const { icons } = renderTray();
    type(query);
    expect(icons()).toEqual(shown);
  });

  it('says when no icon matches, quoting the text as typed', () => {
    const { tray } = renderTray();
    type('zebra ');
    expect(within(tray).getByText('No icons match "zebra "').className).toContain('mm-tray-empty');
  });

  it('marks the node’s icons, reports clicks, and keeps favourites by right click', () => {
    const { tray, onSelect } = renderTray(['Flag']);
    const flag = within(tray).getByRole('button', { name: 'Flag' });
    expect(flag.className).toContain('active');
    fireEvent.click(flag);
    fireEvent.click(within(tray).getByRole('button', { name: 'Remove all icons' }));
    fireEvent.contextMenu(flag);
    expect(onSelect.mock.calls).toEqual([['Flag'], [null]]);
    expect(useUiPrefsStore.getState().iconFavourites).toEqual(['Flag']);
  });
});

describe('TrayDock', () => {
  it.each([
    { colour: 'top', icon: 'top', order: ['Colour tray', 'Icon tray', 'canvas'] },
    { colour: 'right', icon: 'left', order: ['Icon tray', 'canvas', 'Colour tray'] },
    { colour: 'bottom', icon: 'left', order: ['Icon tray', 'canvas', 'Colour tray'] },
  ] as const)('places the colour tray at $colour and the icon tray at $icon', ({ colour, icon, order }) => {
    useUiPrefsStore.setState({ colourTrayEnabled: true, colourTrayPosition: colour, iconTrayEnabled: true, iconTrayPosition: icon });
    const { container } = render(
      <TrayDock currentColour={null} currentIcons={[]} onColour={vi.fn()} onIcon={vi.fn()}>
        <div aria-label="canvas" />
      </TrayDock>,
    );
    const shown = [...container.querySelectorAll('[aria-label="canvas"], [role="toolbar"]')].map((element) => element.getAttribute('aria-label'));
    expect(shown).toEqual(order);
    const horizontal = colour === 'top' || colour === 'bottom';
    expect(screen.getByRole('toolbar', { name: 'Colour tray' }).className).toContain(horizontal ? 'mm-tray--horizontal' : 'mm-tray--vertical');
  });

  it('shows no tray while both are switched off', () => {
    render(
      <TrayDock currentColour={null} currentIcons={[]} onColour={vi.fn()} onIcon={vi.fn()}>
        <div />
      </TrayDock>,
    );
    expect(screen.queryAllByRole('toolbar')).toEqual([]);
  });
});
