import '../../app/styles/whitepaper.css';
import { useEffect, useState } from 'react';

export type LegalDocument = 'terms' | 'privacy';

const DOCUMENTS: Record<LegalDocument, { title: string; file: string }> = {
  terms: { title: 'Quorrelstead Terms of Service', file: '/TERMS.md' },
  privacy: { title: 'Quorrelstead Privacy & GDPR Notice', file: '/PRIVACY.md' },
};

type Loaded = { html: string } | { error: string } | null;

/** Shows the terms or the privacy notice, rendered from their Markdown files; nothing without a document. */
export function LegalDocumentDialog({ document: chosen, onClose }: { document: LegalDocument | null; onClose: () => void }) {
  const [loaded, setLoaded] = useState<Loaded>(null);

  useEffect(() => {
    setLoaded(null);
    if (!chosen) return;
    let current = true;
    (async () => {
      const res = await fetch(DOCUMENTS[chosen].file, { cache: 'no-store' });
      if (!res.ok) throw new Error(`Failed to load document (${res.status})`);
      // The Markdown renderer loads with the first document opened, not with the entry pages.
      const [{ marked }, { default: DOMPurify }] = await Promise.all([import('marked'), import('dompurify')]);
      const html = DOMPurify.sanitize(marked.parse(await res.text(), { async: false }));
      if (current) setLoaded({ html });
    })().catch((failure: unknown) => {
      if (current) setLoaded({ error: failure instanceof Error && failure.message ? failure.message : 'Failed to load document' });
    });
    return () => {
      current = false;
    };
  }, [chosen]);

  if (!chosen) return null;
  const { title, file } = DOCUMENTS[chosen];
  return (
    <div className="fixed inset-0 z-50 flex items-center justify-center bg-black/60 p-4" onClick={onClose}>
      <div
        role="dialog"
        aria-modal="true"
        aria-label={title}
        className="flex max-h-[90vh] w-full max-w-[56rem] flex-col rounded-xl border border-slate-700 bg-surface-1"
        onClick={(event) => event.stopPropagation()}
      >
        <header className="flex items-center justify-between border-b border-slate-700 px-5 py-3">
          <h2 className="text-lg font-semibold text-white">{title}</h2>
          <button type="button" className="rounded px-3 py-1 text-sm text-slate-300 hover:text-white" onClick={onClose}>
            Close
          </button>
        </header>
        <div className="overflow-y-auto px-5 py-4">
          {loaded === null && <p className="text-slate-400">Loading document...</p>}
          {loaded && 'error' in loaded && <p className="text-red-400">{loaded.error}</p>}
          {loaded && 'html' in loaded && <article className="whitepaper-md" dangerouslySetInnerHTML={{ __html: loaded.html }} />}
        </div>
        <footer className="border-t border-slate-700 px-5 py-2 text-xs text-slate-400">
          Prefer raw file view?{' '}
          <a className="text-accent underline" href={file} target="_blank" rel="noopener noreferrer">
            Open markdown file
          </a>
        </footer>
      </div>
    </div>
  );
}
