// @vitest-environment jsdom
import { cleanup, render } from '@testing-library/react';
import { afterEach, describe, expect, it } from 'vitest';
import { NodeIcon } from './NodeIcon';

afterEach(cleanup);

describe('NodeIcon', () => {
  it('draws the glyph of any spelling of a name at its size, stroked in the given colour or the current one', () => {
    const { container } = render(
      <svg>
        <NodeIcon name="alert-triangle" />
        <NodeIcon name="Star" size={24} colour="#ef4444" className="mine" />
      </svg>,
    );
    const [plain, coloured] = container.querySelectorAll('svg svg');
    expect([plain.getAttribute('width'), plain.getAttribute('stroke')]).toEqual(['16', 'currentColor']);
    expect([coloured.getAttribute('width'), coloured.getAttribute('stroke')]).toEqual(['24', '#ef4444']);
    expect(coloured.classList.contains('mine')).toBe(true);
  });

  it.each(['Sparkles', 'MoreHorizontal'])('draws nothing for %s', (name) => {
    const { container } = render(
      <svg>
        <NodeIcon name={name} />
      </svg>,
    );
    expect(container.querySelector('svg')!.childElementCount).toBe(0);
  });
});
