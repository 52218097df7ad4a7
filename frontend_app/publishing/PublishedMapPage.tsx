import { useEffect, useState } from 'react';
import { useParams } from '../app/routing/router';
import { BrandingBadge, ReportPageLink } from './PublicBadges';
import { effectiveBranding, publicAddress, validatePublicationPayload } from './publicFetch';
import { takePublicationLoad, type LoadedPublication } from './publicationLoad';
import { countNodes, formatPublicSize, PRODUCT_SITE } from './publicFormat';
import type { PublicationPayload, PublicPublication } from './publicationTypes';
import { PublishedShareLinks } from './PublishedShareLinks';
import { PublicThemeToggle, usePublicTheme } from './publicTheme';
import { PublicMindMapViewer } from './viewer/PublicMindMapViewer';
import './publicPage.css';

const NOT_PUBLISHED = 'This map is not published, or the link is no longer valid.';
const UNKNOWN_FORMAT = 'This published map is in a format this viewer does not understand.';

type LoadState =
  | { phase: 'loading' }
  | { phase: 'unavailable'; error: string }
  | { phase: 'shown'; publication: PublicPublication; payload: PublicationPayload };

function useRobotsNoIndex(): void {
  useEffect(() => {
    const meta = document.createElement('meta');
    meta.name = 'robots';
    meta.content = 'noindex';
    document.head.appendChild(meta);
    return () => meta.remove();
  }, []);
}

function usePublication(publishId: string): LoadState {
  const [state, setState] = useState<LoadState>({ phase: 'loading' });
  useEffect(() => {
    let current = true;
    setState({ phase: 'loading' });
    (async () => {
      let loaded: LoadedPublication;
      try {
        loaded = await takePublicationLoad(publishId);
      } catch {
        if (current) setState({ phase: 'unavailable', error: NOT_PUBLISHED });
        return;
      }
      const { publication, raw } = loaded;
      const payload = validatePublicationPayload(raw);
      if (!current) return;
      setState(payload ? { phase: 'shown', publication, payload } : { phase: 'unavailable', error: UNKNOWN_FORMAT });
    })();
    return () => {
      current = false;
    };
  }, [publishId]);
  return state;
}

function publishedLine(publishedAt: string | null, nodeCount: number): string {
  const date = publishedAt ? new Date(publishedAt) : null;
  const when = date && !Number.isNaN(date.getTime()) ? date.toLocaleString() : 'recently';
  return `Published ${when} · ${nodeCount} ${nodeCount === 1 ? 'node' : 'nodes'} · public, read-only`;
}

/** A published map for anyone with the link: the page with title and files, or the bare embed. */
export function PublishedMapPage({ publishId, embed = false }: { publishId: string; embed?: boolean }) {
  useRobotsNoIndex();
  const [theme, pickTheme] = usePublicTheme();
  const state = usePublication(publishId);

  if (state.phase === 'loading') {
    return <div className="qls-page flex items-center justify-center">Loading published map…</div>;
  }
  if (state.phase === 'unavailable') {
    return (
      <div className="qls-page flex flex-col items-center justify-center gap-3 px-6 text-center">
        <h1 className="qls-page__title text-2xl font-semibold">Map unavailable</h1>
        <p>{state.error}</p>
        <a className="underline" href={PRODUCT_SITE} target="_blank" rel="noopener noreferrer">
          About Quorrelstead
        </a>
      </div>
    );
  }

  const { publication, payload } = state;
  const branding = effectiveBranding(publication);
  const custom = branding.mode === 'custom';
  if (embed) {
    return (
      <div className={`qls-page qls-embed${custom ? ' qls-embed--report' : ''}`}>
        <PublicMindMapViewer tree={payload.tree} />
        <PublicThemeToggle theme={theme} onPick={pickTheme} overlay />
        <div className="qls-embed__badge">
          <BrandingBadge branding={branding} />
        </div>
        {custom && (
          <div className="qls-embed__report">
            <ReportPageLink publicationId={publication.id} />
          </div>
        )}
      </div>
    );
  }

  const files = Array.isArray(publication.attachments) ? publication.attachments : [];
  return (
    <div className="qls-page">
      <main className="mx-auto flex max-w-[64rem] flex-col gap-4 px-4 py-6">
        <header className="flex items-start justify-between gap-3">
          <div className="min-w-0">
            <h1 className="qls-page__title break-words text-2xl font-semibold">{payload.title}</h1>
            <p className="qls-page__meta text-sm">{publishedLine(publication.published_at, countNodes(payload.tree.root))}</p>
          </div>
          <PublicThemeToggle theme={theme} onPick={pickTheme} />
        </header>
        <PublishedShareLinks publishId={publishId} />
        <div className="qls-page__stage relative overflow-hidden rounded-xl" style={{ height: '70vh' }}>
          <PublicMindMapViewer tree={payload.tree} />
          <div className="qls-page__badge">
            <BrandingBadge branding={branding} />
          </div>
        </div>
        {custom && (
          <div className="flex justify-end">
            <ReportPageLink publicationId={publication.id} />
          </div>
        )}
        {files.length > 0 && (
          <section className="qls-page__panel rounded-xl p-4">
            <h2 className="qls-page__title mb-2 font-semibold">{`Files (${files.length})`}</h2>
            <ul className="flex flex-col gap-1">
              {files.map((file) => (
                <li key={file.id} className="flex items-center justify-between gap-3 text-sm">
                  <span className="min-w-0 truncate">{file.name}</span>
                  <a className="shrink-0 underline" href={publicAddress(file.download_url)} target="_blank" rel="noopener noreferrer">
                    {`${formatPublicSize(file.size_bytes)} · Open`}
                  </a>
                </li>
              ))}
            </ul>
          </section>
        )}
      </main>
    </div>
  );
}

export function PublishedMapRoute({ embed = false }: { embed?: boolean }) {
  const { publishId = '' } = useParams();
  return <PublishedMapPage publishId={publishId} embed={embed} />;
}
