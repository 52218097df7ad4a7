import { VaultLogo } from '../../app/components/VaultLogo';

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
