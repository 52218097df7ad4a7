import { useEffect, useState, type ReactNode } from 'react';
import { settingsApi } from '../../api/settingsApi';
import { SETTINGS_BUTTON, SETTINGS_INPUT, SETTINGS_SMALL_HEADING } from '../settingsStyles';
import {
  dateFormatChoices,
  exportFormatChoices,
  mapLayoutChoices,
  mapThemeChoices,
  pickSyncedDefaults,
  shareExpiryDays,
  type SyncedDefaults,
} from './syncedDefaults';
import { titleCase } from '../titleCase';

function errorText(error: unknown): string {
  return error instanceof Error ? error.message : String(error);
}

function Field({ label, children }: { label: string; children: ReactNode }) {
  return (
    <label className="block space-y-1">
      <span className="text-xs text-slate-400">{label}</span>
      {children}
    </label>
  );
}

/** Account-wide defaults kept by the service, edited with a working copy and saved together. */
export function SyncedDefaultsPanel() {
  const [saved, setSaved] = useState<SyncedDefaults | null>(null);
  const [working, setWorking] = useState<SyncedDefaults | null>(null);
  const [saving, setSaving] = useState(false);
  const [error, setError] = useState<string | null>(null);

  useEffect(() => {
    let live = true;
    settingsApi
      .getSettings()
      .then((record) => {
        if (!live) return;
        const defaults = pickSyncedDefaults(record);
        setSaved(defaults);
        setWorking(defaults);
      })
      .catch((failure: unknown) => live && setError(errorText(failure)));
    return () => {
      live = false;
    };
  }, []);

  const change = <K extends keyof SyncedDefaults>(member: K, value: SyncedDefaults[K]) =>
    setWorking((current) => (current ? { ...current, [member]: value } : current));

  const save = async () => {
    if (!working) return;
    setSaving(true);
    setError(null);
    try {
      const stored = pickSyncedDefaults(await settingsApi.updateSettings(working));
      setSaved(stored);
      setWorking(stored);
    } catch (failure) {
      setError(errorText(failure));
    } finally {
      setSaving(false);
    }
  };

  const dirty = working !== null && JSON.stringify(working) !== JSON.stringify(saved);
  const select = (member: 'default_map_layout' | 'default_map_theme' | 'default_export_format', values: readonly string[]) => (
    <select className={SETTINGS_INPUT} value={working?.[member] ?? ''} onChange={(e) => change(member, e.target.value)}>
      {values.map((value) => (
        <option key={value} value={value}>
          {titleCase(value)}
        </option>
      ))}
    </select>
  );

  return (
    <section aria-label="Synced defaults" className="space-y-3">
      <div className="flex items-center justify-between gap-3">
        <h3 className={SETTINGS_SMALL_HEADING}>Synced defaults</h3>
        <button type="button" className={SETTINGS_BUTTON} disabled={!dirty || saving} onClick={() => void save()}>
          {saving ? 'Saving…' : 'Save'}
        </button>
      </div>
      {error && (
        <p role="alert" className="text-red-400">
          {error}
        </p>
      )}
      {working && (
        <div className="grid gap-3 sm:grid-cols-2">
          <Field label="Locale">
            <input className={SETTINGS_INPUT} value={working.locale} onChange={(e) => change('locale', e.target.value)} />
          </Field>
          <Field label="Timezone">
            <input className={SETTINGS_INPUT} value={working.timezone} onChange={(e) => change('timezone', e.target.value)} />
          </Field>
          <Field label="Date format">
            <select className={SETTINGS_INPUT} value={working.date_format} onChange={(e) => change('date_format', e.target.value)}>
              {dateFormatChoices.map((choice) => (
                <option key={choice.value} value={choice.value}>
                  {choice.label}
                </option>
              ))}
            </select>
          </Field>
          <Field label="Share expiry days">
            <input
              type="number"
              min={1}
              max={365}
              className={SETTINGS_INPUT}
              value={working.default_share_expiry_days}
              onChange={(e) => change('default_share_expiry_days', shareExpiryDays(e.target.value))}
            />
          </Field>
          <Field label="Default map layout">{select('default_map_layout', mapLayoutChoices)}</Field>
          <Field label="Default map theme">{select('default_map_theme', mapThemeChoices)}</Field>
          <Field label="Export format">{select('default_export_format', exportFormatChoices)}</Field>
          <Field label="Node style preset">
            <input
              className={SETTINGS_INPUT}
              value={working.default_node_style_preset}
              onChange={(e) => change('default_node_style_preset', e.target.value)}
            />
          </Field>
          {(
            [
              ['default_include_attachments_on_share', 'Include attachments in new encrypted shares by default'],
              ['accessibility_reduce_motion', 'Reduce motion for this synced account profile'],
              ['sync_appearance_across_devices', 'Sync appearance defaults across devices'],
            ] as const
          ).map(([member, label]) => (
            <label key={member} className="flex items-center gap-2 text-slate-300 sm:col-span-2">
              <input type="checkbox" checked={working[member]} onChange={(e) => change(member, e.target.checked)} />
              {label}
            </label>
          ))}
        </div>
      )}
    </section>
  );
}
