import type { PreviewCacheEntry } from '../previews/previewCache';
import { PreviewLoader, type FetchedPreview, type PreviewChanges } from './previewLoader';
import type { VaultPreviewState } from './vaultCardProps';

const summary: PreviewCacheEntry = { format: 'tree', image_data_url: '', updated_at: 'u', nodeCount: 3, noteCount: 0, attachmentCount: 0, saved_at: 's' };
const picture = (): FetchedPreview => ({ picture: new Blob([new Uint8Array([1, 2, 3])], { type: 'image/webp' }), summary });

/** A loader whose fetches wait until the test answers them; the published states are collected. */
function harness(options = { concurrency: 2, keptPictures: 10, keptUrls: 1 }) {
  const pending = new Map<string, { resolve: (value: FetchedPreview) => void; reject: (err: Error) => void }>();
  const fetches: string[] = [];
  const states = new Map<string, VaultPreviewState>();
  const loader = new PreviewLoader(
    (id) =>
      new Promise<FetchedPreview>((resolve, reject) => {
        fetches.push(id);
        pending.set(id, { resolve, reject });
      }),
    (changes: PreviewChanges) => {
      for (const [id, state] of changes) {
        if (state) states.set(id, state);
        else states.delete(id);
      }
    },
    options,
  );
  const answer = async (id: string, value: FetchedPreview | Error) => {
    const call = pending.get(id)!;
    pending.delete(id);
    if (value instanceof Error) call.reject(value);
    else call.resolve(value);
    await new Promise((resolve) => setTimeout(resolve, 0));
  };
  return { loader, fetches, states, answer, running: () => [...pending.keys()] };
}

describe('preview loader', () => {
  let revoked: string[];
  beforeEach(() => {
    revoked = [];
    vi.spyOn(URL, 'revokeObjectURL').mockImplementation((url) => void revoked.push(url));
  });
  afterEach(() => vi.restoreAllMocks());

  it('fetches the drawn vaults in drawing order, a few at a time, and never the ones not drawn', async () => {
    const { loader, fetches, states, answer, running } = harness();
    loader.want(['a', 'b', 'c']);
    expect(running()).toEqual(['a', 'b']);
    expect(states.has('c')).toBe(false);
    await answer('b', picture());
    expect(running()).toEqual(['a', 'c']);
    expect(states.get('b')?.summary?.image_data_url).toMatch(/^blob:/);
    expect(states.get('b')?.summary?.nodeCount).toBe(3);

    // Scrolled on before 'a' answered: the newly drawn ones come next, the old ones are not asked for.
    loader.want(['d', 'e']);
    await answer('a', picture());
    await answer('c', picture());
    expect(fetches).toEqual(['a', 'b', 'c', 'd', 'e']);
  });

  it('starts no fetch while paused, still shows the answers on their way, and resumes with the next drawn set', async () => {
    const { loader, fetches, states, answer, running } = harness();
    loader.want(['a', 'b', 'c']);
    loader.pause();
    await answer('a', picture());
    expect(states.get('a')?.summary?.image_data_url).toMatch(/^blob:/);
    expect(running()).toEqual(['b']);
    loader.want(['c', 'd']);
    expect(running()).toEqual(['b', 'c']);
    expect(fetches).toEqual(['a', 'b', 'c']);
  });

  it('keeps few pictures of vaults scrolled away as URLs, and draws them again without fetching', async () => {
    const { loader, fetches, states, answer } = harness();
    loader.want(['a', 'b']);
    await answer('a', picture());
    await answer('b', picture());
    const [urlA, urlB] = [states.get('a')!.summary!.image_data_url, states.get('b')!.summary!.image_data_url];

    loader.want(['c']);
    // One spare URL is allowed: the older one ('a') is revoked and its state withdrawn.
    expect(revoked).toEqual([urlA]);
    expect(states.has('a')).toBe(false);
    expect(states.get('b')?.summary?.image_data_url).toBe(urlB);

    loader.want(['a']);
    expect(states.get('a')?.summary?.image_data_url).toMatch(/^blob:/);
    expect(states.get('a')?.summary?.image_data_url).not.toBe(urlA);
    expect(fetches).toEqual(['a', 'b', 'c']);
  });

  it('shows a failure as the error, a vault without a picture as no summary, and a rendering as it came', async () => {
    const { loader, states, answer } = harness({ concurrency: 3, keptPictures: 10, keptUrls: 1 });
    loader.want(['broken', 'empty', 'local']);
    await answer('broken', new Error('Attachment not sealed'));
    await answer('empty', {});
    await answer('local', { summary: { ...summary, image_data_url: 'data:image/svg+xml;charset=UTF-8,x' } });
    expect(states.get('broken')).toEqual({ loading: false, error: 'Attachment not sealed' });
    expect(states.get('empty')).toEqual({ loading: false });
    expect(states.get('local')?.summary?.image_data_url).toBe('data:image/svg+xml;charset=UTF-8,x');
    expect(revoked).toEqual([]);
  });

  it('fetches a refreshed vault again and shows the new picture in place of the old one', async () => {
    const { loader, fetches, states, answer, running } = harness();
    loader.want(['a', 'b']);
    await answer('a', {});
    await answer('b', picture());
    const oldUrl = states.get('b')!.summary!.image_data_url;

    // A save stored pictures for both: 'a' had none yet, 'b' has an older one.
    loader.refresh('a');
    loader.refresh('b');
    expect(running()).toEqual(['a', 'b']);
    await answer('a', picture());
    await answer('b', picture());
    expect(states.get('a')?.summary?.image_data_url).toMatch(/^blob:/);
    expect(states.get('b')?.summary?.image_data_url).not.toBe(oldUrl);
    expect(revoked).toEqual([oldUrl]);

    // A refresh during a fetch drops that fetch's answer, which may hold the old picture, and asks again.
    loader.refresh('a');
    loader.refresh('a');
    await answer('a', {});
    expect(states.get('a')?.summary?.image_data_url).toMatch(/^blob:/);
    expect(running()).toEqual(['a']);
    await answer('a', picture());
    expect(fetches).toEqual(['a', 'b', 'a', 'b', 'a', 'a']);
  });

  it('once disposed, revokes every URL and drops late answers', async () => {
    const { loader, states, answer } = harness();
    loader.want(['a', 'b']);
    await answer('a', picture());
    const url = states.get('a')!.summary!.image_data_url;
    loader.dispose();
    expect(revoked).toEqual([url]);
    const before = new Map(states);
    await answer('b', picture());
    expect(states).toEqual(before);
  });
});
