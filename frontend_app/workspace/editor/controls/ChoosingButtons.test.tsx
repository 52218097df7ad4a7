// @vitest-environment jsdom
import { cleanup, fireEvent, render, screen } from '@testing-library/react';
import { useState } from 'react';
import { afterEach, describe, expect, it, vi } from 'vitest';
import { ChoosingButtons, type ChoosingPanel } from './ChoosingButtons';

afterEach(cleanup);

function Harness({ onColour, onIcon }: { onColour: (c: string | null) => void; onIcon: (n: string | null) => void }) {
  const [open, setOpen] = useState<ReadonlySet<ChoosingPanel>>(new Set());
  return (
    <div>
      <p>outside</p>
      <ChoosingButtons
        colour="#ef4444"
        icons={[]}
        startDate={null}
        endDate={null}
        linkedVault={null}
        open={open}
        onToggle={(panel, wanted) =>
          setOpen((current) => {
            const next = new Set(current);
            if (wanted ?? !next.has(panel)) next.add(panel);
            else next.delete(panel);
            return next;
          })
        }
        onColour={onColour}
        onIcon={onIcon}
        onDates={vi.fn()}
        showToast={vi.fn()}
        buttonClassName=""
      />
    </div>
  );
}

describe('the pickers under their toolbar buttons', () => {
  const setup = () => {
    const onColour = vi.fn();
    const onIcon = vi.fn();
    render(<Harness onColour={onColour} onIcon={onIcon} />);
    return { onColour, onIcon };
  };
  const colourButton = () => screen.getByRole('button', { name: 'Colour' });

  it('shows the node’s colour on the Colour button; a chosen colour closes the picker', () => {
    const { onColour } = setup();
    expect(colourButton().style.background).not.toBe('');
    fireEvent.click(colourButton());
    fireEvent.click(screen.getByRole('button', { name: 'Blue #3b82f6' }));
    expect(onColour).toHaveBeenCalledWith('#3b82f6');
    expect(screen.queryByRole('dialog', { name: 'Color picker' })).toBeNull();
  });

  it('a chosen icon leaves the picker open; a press outside closes it, a press on its button toggles it', () => {
    const { onIcon } = setup();
    fireEvent.click(screen.getByRole('button', { name: 'Icons' }));
    fireEvent.click(screen.getByRole('gridcell', { name: 'Rocket' }));
    expect(onIcon).toHaveBeenCalledWith('Rocket');
    expect(screen.getByRole('dialog', { name: 'Icon picker' })).toBeTruthy();
    fireEvent.mouseDown(screen.getByText('outside'));
    expect(screen.queryByRole('dialog', { name: 'Icon picker' })).toBeNull();

    fireEvent.mouseDown(colourButton());
    fireEvent.click(colourButton());
    fireEvent.mouseDown(colourButton());
    fireEvent.click(colourButton());
    expect(screen.queryByRole('dialog', { name: 'Color picker' })).toBeNull();
  });

  it('offers no Link button when the page offers no vault links', () => {
    setup();
    expect(screen.queryByRole('button', { name: 'Link' })).toBeNull();
    fireEvent.click(screen.getByRole('button', { name: 'Dates' }));
    expect(screen.getByRole('dialog', { name: 'Date Planning' })).toBeTruthy();
  });
});
