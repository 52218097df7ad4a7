import { afterEach, describe, expect, it, vi } from 'vitest';
import { startPublicationLoad, takePublicationLoad } from './publicationLoad';

function serve(status = 200) {
  const fetched: string[] = [];
  vi.stubGlobal(
    'fetch',
    vi.fn(async (url: string) => {
      fetched.push(url);
      if (status !== 200) return new Response('{}', { status });
      return url.includes('/publish/')
        ? new Response(JSON.stringify({ id: 'p', download_url: `/payloads/${url.split('/').pop()}`, attachments: [] }))
        : new Response(JSON.stringify({ format: 'quorrelstead-publication-v1', from: url }));
    }),
  );
  return fetched;
}

afterEach(() => vi.unstubAllGlobals());

describe('loading a publication early', () => {
  it.each([
    // case, publication taken first, requests after it, requests after a later take of the early one
    ['the same publication takes the early answer, and a later take fetches again', 'pub1', 2, 4],
    ['another publication is fetched afresh, leaving the early answer to its own page', 'pub2', 4, 4],
  ])('%s', async (_case, taken, afterFirst, afterSecond) => {
    const fetched = serve();
    startPublicationLoad('pub1');
    const loaded = await takePublicationLoad(taken);
    expect(loaded.raw).toEqual({ format: 'quorrelstead-publication-v1', from: `/payloads/${taken}` });
    expect(fetched).toHaveLength(afterFirst);
    await takePublicationLoad('pub1');
    expect(fetched).toHaveLength(afterSecond);
  });

  it('hands a failed early load to the page as a failure, not as an unhandled rejection', async () => {
    serve(404);
    const unhandled = vi.fn();
    process.on('unhandledRejection', unhandled);
    startPublicationLoad('gone');
    await new Promise((resolve) => setTimeout(resolve, 0));
    await expect(takePublicationLoad('gone')).rejects.toThrow('Failed to load published map: 404');
    process.off('unhandledRejection', unhandled);
    expect(unhandled).not.toHaveBeenCalled();
  });
});
