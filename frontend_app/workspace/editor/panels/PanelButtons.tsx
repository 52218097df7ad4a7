import { LABELS_TOGGLE_ATTRIBUTE } from './LabelsDialog';

export type ToolPanel = 'labels' | 'search' | 'url' | 'shortcuts';

export interface PanelButtonsProps {
  open: ReadonlySet<ToolPanel>;
  /** Opens the search bar and puts the focus in its field. */
  onSearch: () => void;
  onToggle: (panel: ToolPanel) => void;
  buttonClassName: string;
}

/** The toolbar's labels, URL, search and shortcuts buttons. */
export function PanelButtons({ open, onSearch, onToggle, buttonClassName }: PanelButtonsProps) {
  const button = (label: string, title: string, onClick: () => void, active?: boolean, marks: Record<string, string> = {}) => (
    <button
      {...marks}
      type="button"
      className={`mm-btn ${buttonClassName}${active ? ' active' : ''}`}
      data-label={label}
      title={title}
      aria-pressed={active}
      onClick={onClick}
    >
      {label}
    </button>
  );
  return (
    <>
      {button('Tags', 'Tags (T)', () => onToggle('labels'), open.has('labels'), { [LABELS_TOGGLE_ATTRIBUTE]: '' })}
      {button('URL', 'Add a web link to the selected node (U)', () => onToggle('url'), open.has('url'))}
      {button('Search', 'Search (Ctrl+F)', onSearch)}
      {button('Shortcuts', 'Shortcuts (F1)', () => onToggle('shortcuts'), open.has('shortcuts'))}
    </>
  );
}
