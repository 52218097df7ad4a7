import type { PreviewCacheEntry } from '../previews/previewCache';
import type { VaultPreviewState } from './vaultCardProps';

/** What fetching one vault's preview gave: a picture to show, a rendering already in a URL, nothing, or an error. */
export interface FetchedPreview {
  /** The summary; for a `picture` its `image_data_url` is filled in when the picture is shown. */
  summary?: PreviewCacheEntry;
  picture?: Blob;
  error?: string;
}

export interface PreviewLoaderOptions {
  /** Fetches running at once. */
  concurrency: number;
  /** Opened pictures kept in memory, shown or not, so that scrolling back needs no new fetch. */
  keptPictures: number;
  /** Object URLs kept alive for pictures no longer drawn, before the oldest is revoked. */
  keptUrls: number;
}

export const DEFAULT_LOADER_OPTIONS: PreviewLoaderOptions = { concurrency: 6, keptPictures: 240, keptUrls: 40 };

export type PreviewChanges = ReadonlyMap<string, VaultPreviewState | undefined>;

const messageOf = (err: unknown) => (err instanceof Error && err.message ? err.message : 'Preview unavailable');

/**
 * Loads the previews of the vaults drawn on screen, in drawing order, a few at a time. A vault
 * has no state until its answer comes (a card shows the same as while loading), so drawing more
 * cards alone redraws nothing. Pictures become object URLs only while drawn or recently drawn;
 * the rest are revoked, and their state is withdrawn (`undefined`) through `publish`.
 */
export class PreviewLoader {
  private wanted: string[] = [];
  private wantedSet = new Set<string>();
  private readonly fetched = new Map<string, FetchedPreview>();
  private readonly running = new Set<string>();
  /** Fetches under way whose answer a newer picture has outdated. */
  private readonly outdated = new Set<string>();
  private readonly urls = new Map<string, string>();
  private disposed = false;
  private paused = false;

  constructor(
    private readonly fetchPreview: (id: string) => Promise<FetchedPreview>,
    private readonly publish: (changes: PreviewChanges) => void,
    private readonly options: PreviewLoaderOptions = DEFAULT_LOADER_OPTIONS,
  ) {}

  /** The vaults now drawn, in drawing order; fetching resumes if it was paused. */
  want(ids: readonly string[]): void {
    if (this.disposed) return;
    this.paused = false;
    this.wanted = [...ids];
    this.wantedSet = new Set(ids);
    const changes = new Map<string, VaultPreviewState | undefined>();
    for (const id of ids) {
      const fetched = this.fetched.get(id);
      if (fetched) {
        // Most recently drawn last: the oldest entries are the ones let go first.
        this.fetched.delete(id);
        this.fetched.set(id, fetched);
        if (fetched.picture && !this.urls.has(id)) changes.set(id, this.stateOf(id, fetched));
      }
    }
    this.releaseUrls(changes);
    if (changes.size > 0) this.publish(changes);
    this.startFetches();
  }

  /**
   * Fetches a vault's preview again, as when a save has just stored a new picture; a fetch under
   * way is let finish and then repeated, since it may have found the old picture.
   */
  refresh(id: string): void {
    if (this.disposed) return;
    this.fetched.delete(id);
    if (this.running.has(id)) this.outdated.add(id);
    else this.startFetches();
  }

  /** Starts no more fetches until the next `want`; answers already on their way are still shown. */
  pause(): void {
    this.paused = true;
  }

  dispose(): void {
    this.disposed = true;
    for (const url of this.urls.values()) URL.revokeObjectURL(url);
    this.urls.clear();
    this.fetched.clear();
  }

  /** A refreshed picture takes the place of the one shown before, whose URL goes. */
  private show(id: string, picture: Blob, summary: PreviewCacheEntry): VaultPreviewState {
    const shown = this.urls.get(id);
    if (shown) URL.revokeObjectURL(shown);
    const url = URL.createObjectURL(picture);
    this.urls.set(id, url);
    return { loading: false, summary: { ...summary, image_data_url: url } };
  }

  private stateOf(id: string, { picture, summary, error }: FetchedPreview): VaultPreviewState {
    if (error !== undefined) return { loading: false, error };
    if (picture && summary) return this.show(id, picture, summary);
    return summary ? { loading: false, summary } : { loading: false };
  }

  /** Revokes the oldest URLs of pictures no longer drawn beyond the allowance. */
  private releaseUrls(changes: Map<string, VaultPreviewState | undefined>): void {
    let spare = -this.options.keptUrls;
    for (const id of this.urls.keys()) if (!this.wantedSet.has(id)) spare += 1;
    for (const [id, url] of this.urls) {
      if (spare <= 0) break;
      if (this.wantedSet.has(id)) continue;
      URL.revokeObjectURL(url);
      this.urls.delete(id);
      changes.set(id, undefined);
      spare -= 1;
    }
  }

  private forgetOldPictures(): void {
    let spare = this.fetched.size - this.options.keptPictures;
    for (const id of this.fetched.keys()) {
      if (spare <= 0) break;
      if (this.wantedSet.has(id) || this.urls.has(id)) continue;
      this.fetched.delete(id);
      spare -= 1;
    }
  }

  private startFetches(): void {
    for (const id of this.wanted) {
      if (this.paused || this.running.size >= this.options.concurrency) return;
      if (this.fetched.has(id) || this.running.has(id)) continue;
      this.running.add(id);
      void this.fetchPreview(id)
        .catch((err: unknown): FetchedPreview => ({ error: messageOf(err) }))
        .then((fetched) => this.settle(id, fetched));
    }
  }

  private settle(id: string, fetched: FetchedPreview): void {
    this.running.delete(id);
    if (this.disposed) return;
    if (this.outdated.delete(id)) {
      this.startFetches();
      return;
    }
    this.fetched.set(id, fetched);
    this.forgetOldPictures();
    // A picture scrolled away before it came gets its URL once it is drawn again.
    if (this.wantedSet.has(id) || !fetched.picture) this.publish(new Map([[id, this.stateOf(id, fetched)]]));
    this.startFetches();
  }
}
