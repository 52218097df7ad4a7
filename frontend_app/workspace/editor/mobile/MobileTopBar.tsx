import { Moon, Sun } from 'lucide-react';
import { MOBILE_SAVE_TOOLTIPS, SaveButton, type SaveButtonProps } from '../chrome/SaveButton';

export interface MobileTopBarProps {
  title: string;
  versionLabel: string;
  versionTooltip: string;
  save: SaveButtonProps;
  theme: 'dark' | 'light';
  onToggleTheme: () => void;
}

/** The phone's top bar: the title (not editable here), the version, saving and the theme. */
export function MobileTopBar({ title, versionLabel, versionTooltip, save, theme, onToggleTheme }: MobileTopBarProps) {
  const ThemeGlyph = theme === 'dark' ? Sun : Moon;
  const themeTitle = theme === 'dark' ? 'Light mode' : 'Dark mode';
  return (
    <header className="mm-mobile-topbar">
      <span className="mm-mobile-title">{title || 'Untitled'}</span>
      {versionLabel && (
        <span className="mm-version-label" title={versionTooltip}>
          {versionLabel}
        </span>
      )}
      <SaveButton {...save} tooltips={MOBILE_SAVE_TOOLTIPS} />
      <button type="button" className="mm-btn" title={themeTitle} aria-label={themeTitle} onClick={onToggleTheme}>
        <ThemeGlyph size={16} aria-hidden="true" />
      </button>
    </header>
  );
}
