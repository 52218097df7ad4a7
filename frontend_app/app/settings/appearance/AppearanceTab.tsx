import type { AutosaveMode, ThemeMode } from '../../stores';
import { SETTINGS_HINT, SETTINGS_INPUT, SETTINGS_QUIET_BUTTON, SETTINGS_SMALL_HEADING } from '../settingsStyles';
import { SyncedDefaultsPanel } from '../syncedDefaults/SyncedDefaultsPanel';
import { accentPresets, autosaveChoices, canvasPresets, themeCanvasDefault } from './appearanceChoices';
import { InstallAppPrompt } from './InstallAppPrompt';

export interface AppearanceTabProps {
  mode: ThemeMode;
  toggleMode: () => void;
  accent: string;
  setAccent: (colour: string) => void;
  canvasColour: string | null;
  setCanvasColour: (colour: string | null) => void;
  autosaveMode: AutosaveMode;
  setAutosaveMode: (mode: AutosaveMode) => void;
  showInstall: boolean;
  showSyncedDefaults: boolean;
}

const CANVAS_NOTE =
  'The toolbar, nodes and panels take their colour from this too, so the editor stays of a piece. A pale background gets dark text whichever mode you are in; your accent colour is left alone. “Match theme” hands it all back.';

/** Theme, accent, canvas background, autosave, installing the app and the synced defaults. */
export function AppearanceTab(props: AppearanceTabProps) {
  const { mode, accent, canvasColour } = props;
  const other = mode === 'dark' ? 'light' : 'dark';
  return (
    <div className="space-y-6">
      <section aria-label="Theme" className="space-y-2">
        <h3 className={SETTINGS_SMALL_HEADING}>Theme</h3>
        <div className="flex items-center justify-between gap-3">
          <span className="text-white">{mode === 'dark' ? 'Dark mode' : 'Light mode'}</span>
          <button type="button" title={`Switch to ${other} mode`} className={SETTINGS_QUIET_BUTTON} onClick={props.toggleMode}>
            Switch to {other}
          </button>
        </div>
      </section>

      <section aria-label="Accent colour" className="space-y-2">
        <h3 className={SETTINGS_SMALL_HEADING}>Accent colour</h3>
        <div className="flex flex-wrap gap-2">
          {accentPresets.map((preset) => {
            const current = preset === accent.toLowerCase();
            return (
              <button
                key={preset}
                type="button"
                title={preset}
                aria-label={`Use accent ${preset}`}
                aria-pressed={current}
                className="h-9 w-9 rounded-full"
                style={{
                  background: preset,
                  outline: current ? `2.5px solid ${preset}` : undefined,
                  outlineOffset: current ? 2 : undefined,
                }}
                onClick={() => props.setAccent(preset)}
              />
            );
          })}
        </div>
        <label className="flex items-center gap-3 text-slate-300">
          Custom
          <input
            type="color"
            aria-label="Custom accent colour"
            value={accent}
            onChange={(event) => props.setAccent(event.target.value)}
            className="h-8 w-12 cursor-pointer rounded border border-slate-700 bg-transparent"
          />
          <span className="font-mono text-xs text-slate-400">{accent}</span>
        </label>
      </section>

      <section aria-label="Canvas background" className="space-y-2">
        <h3 className={SETTINGS_SMALL_HEADING}>Canvas background</h3>
        <div className="flex flex-wrap gap-2">
          {canvasPresets.map((preset) => {
            const current = canvasColour !== null && preset === canvasColour.toLowerCase();
            return (
              <button
                key={preset}
                type="button"
                title={preset}
                aria-label={`Use canvas background ${preset}`}
                aria-pressed={current}
                className="h-8 w-8 rounded-lg border border-slate-600"
                style={{
                  background: preset,
                  outline: current ? '2.5px solid var(--accent)' : undefined,
                  outlineOffset: current ? 2 : undefined,
                }}
                onClick={() => props.setCanvasColour(preset)}
              />
            );
          })}
        </div>
        <div className="flex flex-wrap items-center gap-3 text-slate-300">
          <label className="flex items-center gap-3">
            Custom
            <input
              type="color"
              aria-label="Custom canvas background"
              value={canvasColour ?? themeCanvasDefault(mode)}
              onChange={(event) => props.setCanvasColour(event.target.value)}
              className="h-8 w-12 cursor-pointer rounded border border-slate-700 bg-transparent"
            />
          </label>
          <span className="font-mono text-xs text-slate-400">{canvasColour ?? 'theme default'}</span>
          <button
            type="button"
            className={SETTINGS_QUIET_BUTTON}
            disabled={canvasColour === null}
            onClick={() => props.setCanvasColour(null)}
          >
            Match theme
          </button>
        </div>
        <p className={SETTINGS_HINT}>{CANVAS_NOTE}</p>
      </section>

      <section aria-label="Autosave" className="space-y-2">
        <h3 className={SETTINGS_SMALL_HEADING}>Autosave</h3>
        <select
          aria-label="Autosave"
          value={props.autosaveMode}
          onChange={(event) => props.setAutosaveMode(event.target.value as AutosaveMode)}
          className={`${SETTINGS_INPUT} sm:w-64`}
        >
          {autosaveChoices.map((choice) => (
            <option key={choice.value} value={choice.value}>
              {choice.label}
            </option>
          ))}
        </select>
        <p className={SETTINGS_HINT}>
          Choose whether vault edits save after each change, on an interval, or only when saved manually.
        </p>
      </section>

      {props.showInstall && (
        <section aria-label="Install app" className="space-y-2">
          <h3 className={SETTINGS_SMALL_HEADING}>Install app</h3>
          <InstallAppPrompt large className="w-full" />
        </section>
      )}

      {props.showSyncedDefaults && <SyncedDefaultsPanel />}
    </div>
  );
}
