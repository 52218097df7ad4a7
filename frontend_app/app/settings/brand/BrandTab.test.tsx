// @vitest-environment jsdom
import { cleanup, fireEvent, render, screen } from '@testing-library/react';
import { afterEach, beforeEach, describe, expect, it, vi } from 'vitest';

const api = vi.hoisted(() => ({
  getBrand: vi.fn(),
  setTagline: vi.fn(),
  uploadLogo: vi.fn(),
  deleteLogo: vi.fn(),
  getBrandLogoObjectUrl: vi.fn(),
}));
vi.mock('./brandApi', () => ({ brandApi: api }));

import { BrandTab } from './BrandTab';
import { logoSize } from './resizeBrandLogo';

beforeEach(() => {
  api.getBrand.mockResolvedValue({ tagline: 'Old', has_logo: true });
  api.getBrandLogoObjectUrl.mockResolvedValue('blob:logo');
  URL.revokeObjectURL = vi.fn();
});
afterEach(() => {
  cleanup();
  vi.clearAllMocks();
});

describe('logo size', () => {
  it.each([
    [2000, 1000, 512, 256],
    [300, 200, 300, 200],
    [1000, 3000, 171, 512],
    [5000, 1, 512, 1],
  ])('%d × %d is drawn at %d × %d', (w, h, width, height) => {
    expect(logoSize(w, h)).toEqual({ width, height });
  });
});

describe('BrandTab', () => {
  it('cuts a pasted tagline at 80 and saves it untrimmed', async () => {
    api.setTagline.mockResolvedValue({});
    render(<BrandTab />);
    const input = (await screen.findByDisplayValue('Old')) as HTMLInputElement;
    const save = screen.getByRole('button', { name: 'Save' }) as HTMLButtonElement;
    expect(save.disabled).toBe(true);
    fireEvent.change(input, { target: { value: ` ${'x'.repeat(99)}` } });
    expect(input.value).toHaveLength(80);
    expect(screen.getByTestId('tagline-count').textContent).toBe('80/80');
    fireEvent.click(save);
    await screen.findByText('Tagline saved');
    expect(api.setTagline).toHaveBeenCalledWith(` ${'x'.repeat(79)}`);
  });

  it('removing the logo hides Remove and offers Upload logo', async () => {
    api.deleteLogo.mockResolvedValue({});
    render(<BrandTab />);
    fireEvent.click(await screen.findByRole('button', { name: 'Remove' }));
    api.getBrand.mockResolvedValue({ tagline: 'Old', has_logo: false });
    await screen.findByText('Logo removed');
    expect(screen.queryByRole('button', { name: 'Remove' })).toBeNull();
    expect(screen.getByRole('button', { name: 'Upload logo' })).toBeTruthy();
    expect(screen.getByText('No logo')).toBeTruthy();
  });

  it('shows a failed request with its message and keeps the last brand', async () => {
    api.deleteLogo.mockRejectedValue(new Error('Service unavailable'));
    render(<BrandTab />);
    fireEvent.click(await screen.findByRole('button', { name: 'Remove' }));
    expect((await screen.findByRole('alert')).textContent).toBe('Service unavailable');
    expect(screen.getByRole('button', { name: 'Replace logo' })).toBeTruthy();
  });
});
