export interface BrandPreviewProps {
  logoUrl: string | null;
  tagline: string;
}

/** How the corner of a published map looks to a reader. */
export function BrandPreview({ logoUrl, tagline }: BrandPreviewProps) {
  const empty = !logoUrl && !tagline;
  return (
    <div className="space-y-1">
      <div
        data-testid="brand-preview"
        className="relative flex h-32 items-center justify-center overflow-hidden rounded-xl"
        style={{ background: '#0f172a' }}
      >
        <span className="rounded-full px-4 py-1.5 font-semibold" style={{ background: 'var(--accent)', color: '#ffffff' }}>
          Your mind map
        </span>
        {empty ? (
          <span className="absolute bottom-2 left-2 right-2 text-xs" style={{ color: '#94a3b8' }}>
            Add a logo or a tagline to see it here.
          </span>
        ) : (
          <span
            className="absolute bottom-2 left-2 flex max-w-[calc(100%-1rem)] items-center gap-2 rounded-full border px-2.5 py-1 text-xs"
            style={{ background: 'rgba(15,23,42,0.85)', borderColor: '#334155', color: '#cbd5f5' }}
          >
            {logoUrl && <img src={logoUrl} alt="" className="h-5 w-auto" />}
            {tagline && <span className="truncate">{tagline}</span>}
          </span>
        )}
      </div>
      <p className="text-xs text-slate-400">How the corner of a published map looks to a reader.</p>
    </div>
  );
}
