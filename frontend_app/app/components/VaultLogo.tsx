import { useId } from 'react';

/** The product's mark: concentric violet rings around a small layered hub. */
export function VaultLogo({ className, size = 32 }: { className?: string; size?: number }) {
  // Gradient ids are document-wide; every mark on the page needs its own.
  const id = useId().replace(/:/g, '');
  const outer = `qls-logo-outer-${id}`;
  const inner = `qls-logo-inner-${id}`;
  return (
    <svg className={className} width={size} height={size} viewBox="0 0 280 280" aria-hidden="true">
      <defs>
        <linearGradient id={outer} x1="0" y1="0" x2="1" y2="1">
          <stop offset="0" stopColor="#a78bfa" />
          <stop offset="1" stopColor="#6d28d9" />
        </linearGradient>
        <linearGradient id={inner} x1="1" y1="0" x2="0" y2="1">
          <stop offset="0" stopColor="#c4b5fd" />
          <stop offset="1" stopColor="#7c3aed" />
        </linearGradient>
      </defs>
      <circle cx="140" cy="140" r="132" fill={`url(#${outer})`} opacity="0.35" />
      <circle cx="140" cy="140" r="108" fill="none" stroke={`url(#${outer})`} strokeWidth="10" />
      <circle cx="140" cy="140" r="78" fill="none" stroke={`url(#${inner})`} strokeWidth="22" />
      <rect x="128" y="34" width="24" height="44" rx="12" fill="#ede9fe" />
      <rect x="128" y="202" width="24" height="44" rx="12" fill="#ede9fe" />
      <circle cx="140" cy="140" r="30" fill="#5b21b6" />
      <circle cx="140" cy="140" r="18" fill="#a78bfa" />
      <circle cx="140" cy="140" r="8" fill="#f5f3ff" />
    </svg>
  );
}

/** The mark followed by the product name in bold. */
export function LogoWithName({ className, size = 32 }: { className?: string; size?: number }) {
  return (
    <span className={`inline-flex items-center gap-2 ${className ?? ''}`}>
      <VaultLogo size={size} />
      <span className="font-bold text-white">Quorrelstead</span>
    </span>
  );
}
