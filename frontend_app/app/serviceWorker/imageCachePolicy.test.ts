import { describe, expect, it } from 'vitest';
import { keepPicturesOnly } from './imageCachePolicy';

const answer = (status: number, type: string | null) =>
  new Response(status === 204 ? null : 'x', { status, headers: type ? { 'Content-Type': type } : {} });

describe('the picture cache', () => {
  it.each([
    [200, 'image/svg+xml', true],
    [200, 'IMAGE/PNG', true],
    [200, 'image/webp; charset=binary', true],
    [200, 'text/html', false],
    [200, 'text/html; charset=utf-8', false],
    [200, 'application/json', false],
    [200, null, false],
    [404, 'image/png', false],
    [206, 'image/png', false],
  ])('status %i with type %s is kept: %s', async (status, type, kept) => {
    const response = answer(status, type);
    expect(await keepPicturesOnly.cacheWillUpdate({ response })).toBe(kept ? response : null);
  });

  it('stands alone, so the worker can carry its source', async () => {
    const copied = new Function(`return (${keepPicturesOnly.cacheWillUpdate.toString()});`)() as typeof keepPicturesOnly.cacheWillUpdate;
    const response = answer(200, 'image/png');
    expect(await copied({ response })).toBe(response);
  });
});
