/** The product's mark: concentric violet rings around a small layered hub. */
export function VaultLogo({ className, size = 32 }: { className?: string; size?: number }) {
  return (
    <svg className={className} width={size} height={size} viewBox="0 0 280 280" aria-hidden="true">
      <defs>
        <linearGradient id="qls-logo-outer" x1="0" y1="0" x2="1" y2="1">
          <stop offset="0" stopColor="#a78bfa" />
          <stop offset="1" stopColor="#6d28d9" />
        </linearGradient>
        <linearGradient id="qls-logo-inner" x1="1" y1="0" x2="0" y2="1">
          <stop offset="0" stopColor="#c4b5fd" />
          <stop offset="1" stopColor="#7c3aed" />
        </linearGradient>
      </defs>
      <circle cx="140" cy="140" r="132" fill="url(#qls-logo-outer)" opacity="0.35" />
      <circle cx="140" cy="140" r="108" fill="none" stroke="url(#qls-logo-outer)" strokeWidth="10" />
      <circle cx="140" cy="140" r="78" fill="none" stroke="url(#qls-logo-inner)" strokeWidth="22" />
      <rect x="128" y="34" width="24" height="44" rx="12" fill="#ede9fe" />
      <rect x="128" y="202" width="24" height="44" rx="12" fill="#ede9fe" />
      <circle cx="140" cy="140" r="30" fill="#5b21b6" />
      <circle cx="140" cy="140" r="18" fill="#a78bfa" />
      <circle cx="140" cy="140" r="8" fill="#f5f3ff" />
    </svg>
  );
}

/** The mark, the product name and its tagline, centred above a sign-in card. */
export function LogoHero({ className }: { className?: string }) {
  return (
    <div className={`flex flex-col items-center gap-2 text-center ${className ?? ''}`}>
      <VaultLogo size={48} />
      <h2 className="text-2xl font-bold text-white">Quorrelstead</h2>
      <p className="text-sm text-slate-400">Private mind maps. Truly encrypted.</p>
    </div>
  );
}
