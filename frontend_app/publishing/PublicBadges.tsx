import { publicAddress } from './publicFetch';
import { PRODUCT_SITE, reportPageAddress } from './publicFormat';
import type { PublicBranding } from './publicationTypes';

export function ProductBadge() {
  return (
    <a className="qls-branding-badge" href={PRODUCT_SITE} target="_blank" rel="noopener noreferrer">
      <svg width="12" height="12" viewBox="0 0 24 24" aria-hidden="true">
        <circle cx="12" cy="12" r="11" fill="#7C3AED" />
        <circle cx="12" cy="12" r="7.4" fill="none" stroke="#E9D5FF" strokeWidth="2.6" />
        <circle cx="12" cy="12" r="3.1" fill="#DDD6FE" />
      </svg>
      <span>Made with Quorrelstead</span>
    </a>
  );
}

export function CustomBrandBadge({ branding }: { branding: PublicBranding }) {
  const tagline = typeof branding.tagline === 'string' && branding.tagline !== '' ? branding.tagline : null;
  const logo = typeof branding.logo_url === 'string' && branding.logo_url !== '' ? publicAddress(branding.logo_url) : null;
  if (!tagline && !logo) return null;
  return (
    <div className="qls-brand-badge">
      {logo && <img className="qls-brand-badge__logo" src={logo} alt="" />}
      {tagline && <span className="qls-brand-badge__tagline">{tagline}</span>}
    </div>
  );
}

export function ReportPageLink({ publicationId }: { publicationId: string }) {
  return (
    <a className="qls-report-link" href={reportPageAddress(publicationId)} target="_blank" rel="noopener noreferrer">
      Report this page
    </a>
  );
}

/** The corner badge of a branding mode; nothing for "none". */
export function BrandingBadge({ branding }: { branding: PublicBranding }) {
  if (branding.mode === 'quorrelstead') return <ProductBadge />;
  if (branding.mode === 'custom') return <CustomBrandBadge branding={branding} />;
  return null;
}
