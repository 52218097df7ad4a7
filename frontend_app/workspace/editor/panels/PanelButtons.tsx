export type ToolPanel = 'search' | 'url' | 'shortcuts';

export interface PanelButtonsProps {
  open: ReadonlySet<ToolPanel>;
  /** Opens the search bar and puts the focus in its field. */
  onSearch: () => void;
  onToggle: (panel: ToolPanel) => void;
  buttonClassName: string;
}

/** The toolbar's URL, search and shortcuts buttons. */
export function PanelButtons({ open, onSearch, onToggle, buttonClassName }: PanelButtonsProps) {
  const button = (label: string, title: string, onClick: () => void, active?: boolean) => (
    <button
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
      {button('URL', 'Add a web link to the selected node (U)', () => onToggle('url'), open.has('url'))}
      {button('Search', 'Search (Ctrl+F)', onSearch)}
      {button('Shortcuts', 'Shortcuts (F1)', () => onToggle('shortcuts'), open.has('shortcuts'))}
    </>
  );
}
