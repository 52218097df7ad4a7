// @vitest-environment jsdom
import { act, cleanup, render, screen } from '@testing-library/react';
import { afterEach, describe, expect, it, vi } from 'vitest';
import { lazyPage } from './lazyPage';

afterEach(cleanup);

describe('lazily loaded pages', () => {
  it('load their module on first use, showing the spinner meanwhile, and pass their properties on', async () => {
    let finish!: (module: Record<string, unknown>) => void;
    const load = vi.fn(() => new Promise<Record<string, unknown>>((resolve) => (finish = resolve)));
    const Page = lazyPage<{ embed?: boolean }>(load, 'ThePage');
    expect(load).not.toHaveBeenCalled();

    render(<Page embed />);
    expect(screen.getByRole('status', { name: 'Loading' })).toBeTruthy();
    await act(async () => finish({ ThePage: ({ embed }: { embed?: boolean }) => <h1>{embed ? 'embedded' : 'page'}</h1> }));
    expect(screen.getByRole('heading', { name: 'embedded' })).toBeTruthy();
    expect(screen.queryByRole('status')).toBeNull();
    expect(load).toHaveBeenCalledTimes(1);
  });
});
