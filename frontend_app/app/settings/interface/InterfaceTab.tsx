import { effectiveKeyboardLayout, interfaceScaleSteps, isMac, useUiPrefsStore, type InterfaceScale } from '../../stores';
import { isDesktop } from '../../platform';
import { SETTINGS_HINT, SETTINGS_INPUT, SETTINGS_SMALL_HEADING } from '../settingsStyles';
import { ChoiceCards } from './ChoiceCards';
import { densityChoices, keyboardLayoutChoices, scaleLabel } from './interfaceChoices';
import { OverrideRow } from './OverrideRow';
import { TraySection } from './TraySection';

/** Interface size, toolbar density and its overrides, the canvas trays and the keyboard layout. */
export function InterfaceTab() {
  const prefs = useUiPrefsStore();
  const preset = prefs.densityPreset;
  const deviceLayout = isMac ? 'Mac' : 'FreeMind';
  return (
    <div className="space-y-6">
      {isDesktop() && (
        <section aria-label="Interface size" className="space-y-2">
          <h3 className={SETTINGS_SMALL_HEADING}>Interface size</h3>
          <select
            aria-label="Interface size"
            value={prefs.interfaceScale}
            onChange={(event) => prefs.setInterfaceScale(Number(event.target.value) as InterfaceScale)}
            className={`${SETTINGS_INPUT} sm:w-40`}
          >
            {interfaceScaleSteps.map((step) => (
              <option key={step} value={step}>
                {scaleLabel(step)}
              </option>
            ))}
          </select>
          <p className={SETTINGS_HINT}>
            Makes everything in the window larger: text, buttons and the map. Useful on small high-resolution screens.
            Canvas zoom is separate and still works.
          </p>
        </section>
      )}

      <section aria-label="Density" className="space-y-2">
        <h3 className={SETTINGS_SMALL_HEADING}>Density</h3>
        <ChoiceCards choices={densityChoices} active={preset} onChoose={prefs.setDensityPreset} />
      </section>

      <section aria-label="Overrides" className="space-y-1">
        <h3 className={SETTINGS_SMALL_HEADING}>Overrides</h3>
        <OverrideRow
          label="Status bar"
          preset={preset}
          presetValue={preset !== 'lean'}
          override={prefs.statusBarOverride}
          setOverride={prefs.setStatusBarOverride}
        />
        <OverrideRow
          label="Toolbar labels"
          preset={preset}
          presetValue={preset === 'large'}
          override={prefs.toolbarLabelsOverride}
          setOverride={prefs.setToolbarLabelsOverride}
        />
        <OverrideRow
          label="Keyboard shortcuts on buttons"
          preset={preset}
          presetValue={preset === 'large'}
          override={prefs.buttonShortcutsOverride}
          setOverride={prefs.setButtonShortcutsOverride}
        />
      </section>

      <TraySection
        heading="Colour tray"
        switchLabel="Show the colour swatch strip on the canvas"
        enabled={prefs.colourTrayEnabled}
        position={prefs.colourTrayPosition}
        setTray={prefs.setColourTray}
      />
      <TraySection
        heading="Icon tray"
        switchLabel="Show the icon strip on the canvas"
        enabled={prefs.iconTrayEnabled}
        position={prefs.iconTrayPosition}
        setTray={prefs.setIconTray}
      />

      <section aria-label="Keyboard layout" className="space-y-2">
        <h3 className={SETTINGS_SMALL_HEADING}>Keyboard layout</h3>
        <ChoiceCards
          choices={keyboardLayoutChoices}
          active={effectiveKeyboardLayout(prefs.keyboardLayout)}
          onChoose={prefs.setKeyboardLayout}
        />
        {prefs.keyboardLayout === null ? (
          <p className={SETTINGS_HINT}>
            Following this device&apos;s default ({deviceLayout} — macOS uses Mac, everything else uses FreeMind).
          </p>
        ) : (
          <p className={SETTINGS_HINT}>
            Set explicitly — stays this way on this device regardless of the operating system default.{' '}
            <button type="button" className="text-accent underline" onClick={() => prefs.setKeyboardLayout(null)}>
              Reset to device default
            </button>
          </p>
        )}
      </section>
    </div>
  );
}
