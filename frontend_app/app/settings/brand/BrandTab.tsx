import { useCallback, useEffect, useRef, useState } from 'react';
import { SETTINGS_BUTTON, SETTINGS_HEADING, SETTINGS_HINT, SETTINGS_INPUT, SETTINGS_QUIET_BUTTON, SETTINGS_SMALL_HEADING } from '../settingsStyles';
import { brandApi, type AccountBrand } from './brandApi';
import { BrandPreview } from './BrandPreview';
import { resizeBrandLogo } from './resizeBrandLogo';

export const TAGLINE_MAX = 80;
const SUCCESS_SHOWN_MS = 2500;

/** The logo and tagline shown in the corner of published maps. */
export function BrandTab() {
  const [brand, setBrand] = useState<AccountBrand | null>(null);
  const [logoUrl, setLogoUrl] = useState<string | null>(null);
  const [tagline, setTagline] = useState('');
  const [busy, setBusy] = useState(false);
  const [error, setError] = useState<string | null>(null);
  const [success, setSuccess] = useState<string | null>(null);
  const chooser = useRef<HTMLInputElement>(null);

  const fetchBrand = useCallback(async () => {
    let fetched: AccountBrand | null = null;
    try {
      fetched = await brandApi.getBrand();
    } catch {
      fetched = null;
    }
    setBrand(fetched);
    let address: string | null = null;
    if (fetched?.has_logo) address = await brandApi.getBrandLogoObjectUrl().catch(() => null);
    setLogoUrl((previous) => {
      if (previous) URL.revokeObjectURL(previous);
      return address;
    });
    return fetched;
  }, []);

  useEffect(() => {
    void fetchBrand().then((fetched) => setTagline(fetched?.tagline ?? ''));
  }, [fetchBrand]);

  useEffect(() => {
    if (!success) return;
    const timer = setTimeout(() => setSuccess(null), SUCCESS_SHOWN_MS);
    return () => clearTimeout(timer);
  }, [success]);

  // Every change: busy, messages cleared, the request, the brand fetched again, then the outcome.
  const change = async (request: () => Promise<unknown>, successText: string) => {
    setBusy(true);
    setError(null);
    setSuccess(null);
    try {
      await request();
      await fetchBrand();
      setSuccess(successText);
    } catch (failure) {
      setError(failure instanceof Error && failure.message ? failure.message : 'Something went wrong');
    } finally {
      setBusy(false);
    }
  };

  const chosen = (file: File | undefined) => {
    if (chooser.current) chooser.current.value = '';
    if (!file) return;
    void change(async () => {
      const logo = await resizeBrandLogo(file);
      await brandApi.uploadLogo(logo.bytes, logo.contentType);
    }, 'Logo updated');
  };

  const hasLogo = brand?.has_logo === true;
  const storedTagline = brand?.tagline ?? '';
  return (
    <div className="space-y-5">
      <section className="space-y-1">
        <h3 className={SETTINGS_HEADING}>Your brand</h3>
        <p className="text-slate-400">
          Shown in the corner of every map you publish with your own branding. Change it here and the maps you have already
          published follow — no need to republish.
        </p>
      </section>
      {error && (
        <p role="alert" className="text-red-400">
          {error}
        </p>
      )}
      {success && (
        <p role="status" className="text-emerald-400">
          {success}
        </p>
      )}

      <section aria-label="Logo" className="space-y-2">
        <h3 className={SETTINGS_SMALL_HEADING}>Logo</h3>
        <div className="flex flex-wrap items-center gap-3">
          <div className="flex h-12 w-28 items-center justify-center overflow-hidden rounded-lg border border-slate-700 bg-surface">
            {logoUrl ? (
              <img src={logoUrl} alt="Your logo" className="max-h-full max-w-full object-contain" />
            ) : (
              <span className="text-xs text-slate-500">No logo</span>
            )}
          </div>
          <input
            ref={chooser}
            type="file"
            accept="image/png,image/jpeg,image/webp"
            className="hidden"
            data-testid="brand-logo-input"
            onChange={(event) => chosen(event.target.files?.[0])}
          />
          <button type="button" className={SETTINGS_BUTTON} disabled={busy} onClick={() => chooser.current?.click()}>
            {hasLogo ? 'Replace logo' : 'Upload logo'}
          </button>
          {hasLogo && (
            <button
              type="button"
              className={SETTINGS_QUIET_BUTTON}
              disabled={busy}
              onClick={() => void change(brandApi.deleteLogo, 'Logo removed')}
            >
              Remove
            </button>
          )}
        </div>
        <p className={SETTINGS_HINT}>PNG, JPEG or WebP. Resized to 512px in your browser before upload.</p>
      </section>

      <section aria-label="Tagline" className="space-y-2">
        <h3 className={SETTINGS_SMALL_HEADING}>Tagline</h3>
        <div className="flex flex-wrap items-center gap-2">
          <input
            aria-label="Tagline"
            className={`${SETTINGS_INPUT} min-w-0 flex-1`}
            placeholder="Acme Corp — clarity, mapped"
            value={tagline}
            onChange={(event) => setTagline(event.target.value.slice(0, TAGLINE_MAX))}
          />
          <span className="text-xs text-slate-400" data-testid="tagline-count">
            {tagline.length}/{TAGLINE_MAX}
          </span>
          <button
            type="button"
            className={SETTINGS_BUTTON}
            disabled={busy || tagline === storedTagline}
            onClick={() => void change(() => brandApi.setTagline(tagline), 'Tagline saved')}
          >
            Save
          </button>
        </div>
      </section>

      <section aria-label="Preview" className="space-y-2">
        <h3 className={SETTINGS_SMALL_HEADING}>Preview</h3>
        <BrandPreview logoUrl={logoUrl} tagline={tagline} />
      </section>
    </div>
  );
}
