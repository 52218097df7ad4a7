/** A small turning ring: white beside a busy button's label, in the accent colour on a plain surface. */
export function Spinner({ tone = 'white' }: { tone?: 'white' | 'accent' }) {
  const colours = tone === 'white' ? 'border-white/40 border-t-white' : 'border-slate-500/40 border-t-accent';
  return <span aria-hidden="true" className={`inline-block h-4 w-4 animate-spin rounded-full border-2 ${colours}`} />;
}
