import { ArrowLeft, Ellipsis } from 'lucide-react';
import type { ReactNode, RefObject } from 'react';
import type { DensityPreset } from '../../../app/stores/uiPrefsStore';
import { SettingsButton } from '../controls/SettingsButton';
import type { RunEditorAction } from './editorActions';
import { SaveButton, type SaveButtonProps } from './SaveButton';
import { PICKER_TOGGLE_ATTRIBUTE } from '../controls/useClickOutside';
import { ToolbarButton } from './ToolbarButton';
import {
  isShown,
  RIBBON_TABS,
  SETTINGS_GROUP_CAPTION,
  THEME_BUTTON,
  themeGlyph,
  TOOLBAR_GROUPS,
  type RibbonTab,
  type ToolbarState,
} from './toolbarButtons';

export interface EditorToolbarProps {
  title: string;
  onTitleChange: (title: string) => void;
  titleChanged: boolean;
  onRenameTitle: () => void;
  renamingTitle: boolean;
  versionLabel: string;
  versionTooltip: string;
  onBack: () => void;
  save: SaveButtonProps;
  state: ToolbarState;
  run: RunEditorAction;
  density: DensityPreset;
  ribbonTab: RibbonTab;
  onRibbonTab: (tab: RibbonTab) => void;
  /** The selected node's colour, shown behind the Colour button. */
  nodeColour: string | null;
  exportButtonRef?: RefObject<HTMLButtonElement>;
  /** Pickers and menus that drop down from the toolbar's right end. */
  popovers?: ReactNode;
}

function ThemeButton({ state, run }: { state: ToolbarState; run: RunEditorAction }) {
  return <ToolbarButton spec={{ ...THEME_BUTTON, glyph: themeGlyph(state.theme) }} state={state} run={run} />;
}

/** The desktop toolbar: the navigation row, then the button groups of the density. */
export function EditorToolbar(props: EditorToolbarProps) {
  const { state, run, density } = props;
  const large = density === 'large';
  const lean = density === 'lean';
  const groups = TOOLBAR_GROUPS.filter((group) => isShown(group, state) && (!large || group.tab === props.ribbonTab));
  return (
    <header className="mm-toolbar">
      <div className="mm-toolbar-nav">
        <button type="button" className="mm-btn mm-back-btn" title="Back to vaults" onClick={props.onBack}>
          <ArrowLeft size={15} aria-hidden="true" />
          <span>Back</span>
        </button>
        <SaveButton {...props.save} />
        <input
          aria-label="Vault title"
          className="mm-title-input"
          placeholder="Untitled"
          value={props.title}
          onChange={(event) => props.onTitleChange(event.target.value)}
        />
        {props.versionLabel && (
          <span className="mm-version-label" title={props.versionTooltip}>
            {props.versionLabel}
          </span>
        )}
        {props.titleChanged && (
          <button
            type="button"
            className="mm-btn"
            title="Rename vault (title only)"
            disabled={props.renamingTitle || props.title.trim() === ''}
            onClick={props.onRenameTitle}
          >
            {props.renamingTitle ? '…' : 'Rename'}
          </button>
        )}
        {large && (
          <span className="mm-toolbar-nav-end">
            <ThemeButton state={state} run={run} />
            <SettingsButton initialTab="appearance" toolbarButton />
          </span>
        )}
      </div>
      {large && (
        <div className="mm-ribbon-tabs" role="tablist" aria-label="Toolbar tabs">
          {RIBBON_TABS.map((tab) => (
            <button
              key={tab.id}
              type="button"
              role="tab"
              aria-selected={props.ribbonTab === tab.id}
              className={`mm-ribbon-tab${props.ribbonTab === tab.id ? ' mm-ribbon-tab--active' : ''}`}
              onClick={() => props.onRibbonTab(tab.id)}
            >
              {tab.caption}
            </button>
          ))}
        </div>
      )}
      <div className="mm-toolbar-right">
        {groups.map((group) => (
          <div key={group.caption} className="mm-tb-group" role="group" aria-label={group.caption}>
            <div className="mm-tb-group-buttons">
              {group.buttons
                .filter((spec) => isShown(spec, state))
                .map((spec) => (
                  <ToolbarButton
                    key={spec.label}
                    ref={spec.action === 'exportMenu' ? props.exportButtonRef : undefined}
                    spec={spec}
                    state={state}
                    run={run}
                    background={spec.action === 'colourPicker' ? props.nodeColour : undefined}
                  />
                ))}
            </div>
            <span className="mm-tb-group-caption">{group.caption}</span>
          </div>
        ))}
        {lean && (
          <button
            type="button"
            className={`mm-btn mm-essential${state.open.has('overflow') ? ' mm-btn--active' : ''}`}
            data-label="More"
            aria-label="More"
            title="More actions"
            aria-haspopup="menu"
            aria-expanded={state.open.has('overflow')}
            {...{ [PICKER_TOGGLE_ATTRIBUTE]: 'overflow' }}
            onClick={() => run('overflowMenu')}
          >
            <Ellipsis size={15} aria-hidden="true" />
            <span className="mm-btn-text">More</span>
          </button>
        )}
        {!large && (
          <div className="mm-tb-group" role="group" aria-label={SETTINGS_GROUP_CAPTION}>
            <div className="mm-tb-group-buttons">
              <ThemeButton state={state} run={run} />
              <SettingsButton initialTab="appearance" toolbarButton />
            </div>
            <span className="mm-tb-group-caption">{SETTINGS_GROUP_CAPTION}</span>
          </div>
        )}
      </div>
      {props.popovers && <div className="mm-toolbar-popovers">{props.popovers}</div>}
    </header>
  );
}
