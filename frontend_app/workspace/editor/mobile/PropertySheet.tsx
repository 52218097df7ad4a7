import { ArrowLeft, Calendar, CheckSquare, Paperclip, Pencil, Send, Share2, Smile, Square, StickyNote, Tag, X } from 'lucide-react';
import { useRef, useState, type ReactNode } from 'react';
import type { LabelLibrary } from '../../../app/labels/useLabelLibrary';
import type { MapNode } from '../../document';
import type { RunEditorAction } from '../chrome/editorActions';
import { firstShownLine } from '../core/layout';
import { PROGRESS_VALUES, quickColours } from '../core/palettes';
import { dialogTitle, LabelsEditor } from '../panels/LabelsDialog';
import { BottomSheet } from './BottomSheet';

export type PropertyPage = 0 | 1;

export interface PropertySheetProps {
  node: MapNode;
  selectedIsRoot: boolean;
  multiSelected: boolean;
  run: RunEditorAction;
  /** Colours the selected node alone, also with a multi-selection. */
  onColour: (colour: string | null) => void;
  onProgress: (value: number | null) => void;
  onSetTags: (names: string[]) => void;
  library: LabelLibrary;
  onOpenUpload: () => void;
  /** Present when the secure panel exists. */
  securePanel?: { published: boolean; busy: boolean };
  onClose: () => void;
}

const PAGES = ['Content', 'More'] as const;

function headerText(text: string): string {
  const line = firstShownLine(text);
  return line === '' ? 'Node' : line.slice(0, 32);
}

function SheetButton({ title, glyph, caption, onClick, disabled, active }: { title: string; glyph: ReactNode; caption: string; onClick: () => void; disabled?: boolean; active?: boolean }) {
  return (
    <button type="button" className={`mm-prop-btn${active ? ' mm-btn--active' : ''}`} title={title} disabled={disabled} onClick={onClick}>
      {glyph}
      <span>{caption}</span>
    </button>
  );
}

/** The phone's node properties: two swipeable pages of actions and a labels view. */
export function PropertySheet(props: PropertySheetProps) {
  const { node, run } = props;
  const [view, setView] = useState<'main' | 'labels'>('main');
  const [page, setPage] = useState<PropertyPage>(0);
  const pager = useRef<HTMLDivElement>(null);
  const closeAfter = (action: () => void) => () => {
    action();
    props.onClose();
  };
  const showPage = (index: PropertyPage) => {
    const element = pager.current;
    if (element) element.scrollTo({ left: index * element.clientWidth, behavior: 'smooth' });
    setPage(index);
  };
  const colour = typeof node.color === 'string' && node.color !== '' ? node.color : null;
  const progress = node.progress ?? null;
  const checked = node.checked === true;

  if (view === 'labels')
    return (
      <BottomSheet label="Node properties" className="mm-mobile-props" onOverlay={props.onClose}>
        <header className="mm-sheet-header">
          <button type="button" className="mm-sheet-close" onClick={() => setView('main')}>
            <ArrowLeft size={16} aria-hidden="true" /> Back
          </button>
          <span className="mm-sheet-title">{dialogTitle(node.text, 20)}</span>
          <button type="button" className="mm-sheet-close" aria-label="Close" onClick={props.onClose}>
            <X size={16} aria-hidden="true" />
          </button>
        </header>
        <LabelsEditor tags={node.tags ?? []} onSetTags={props.onSetTags} library={props.library} onEscape={() => setView('main')} />
      </BottomSheet>
    );

  const common = (
    <>
      <SheetButton title="Edit node text" glyph={<Pencil size={18} aria-hidden="true" />} caption="Edit text" onClick={closeAfter(() => run('rename'))} />
      <div className="mm-prop-section">COLOR</div>
      <div className="mm-prop-swatches">
        {quickColours.map((swatch) => (
          <button
            key={swatch ?? 'default'}
            type="button"
            className={`mm-prop-swatch${swatch === colour ? ' mm-prop-swatch--active' : ''}`}
            title={swatch ?? 'Default'}
            aria-label={swatch ? `Colour ${swatch}` : 'Default colour'}
            aria-pressed={swatch === colour}
            style={swatch ? { background: swatch } : undefined}
            onClick={() => props.onColour(swatch)}
          />
        ))}
      </div>
    </>
  );
  const progressPreset = (value: number | null) => () => (props.multiSelected ? run('progress') : props.onProgress(value));

  return (
    <BottomSheet label="Node properties" className="mm-mobile-props" onOverlay={props.onClose}>
      <header className="mm-sheet-header">
        <span className="mm-sheet-title">{headerText(node.text)}</span>
        <button type="button" className="mm-sheet-close" aria-label="Close" onClick={props.onClose}>
          <X size={16} aria-hidden="true" />
        </button>
      </header>
      <div
        ref={pager}
        className="mm-prop-pager"
        onScroll={(event) => {
          const element = event.currentTarget;
          if (element.clientWidth > 0) setPage(Math.round(element.scrollLeft / element.clientWidth) === 1 ? 1 : 0);
        }}
      >
        <section className="mm-prop-page" aria-label="Content">
          {common}
          <div className="mm-prop-row">
            <SheetButton title="Node notes" glyph={<StickyNote size={18} aria-hidden="true" />} caption="Notes" onClick={closeAfter(() => run('openNotes'))} />
            <SheetButton title="Node labels" glyph={<Tag size={18} aria-hidden="true" />} caption="Labels" onClick={() => setView('labels')} />
            <SheetButton title="Attach files to node" glyph={<Paperclip size={18} aria-hidden="true" />} caption="Files" disabled={props.selectedIsRoot} onClick={closeAfter(props.onOpenUpload)} />
          </div>
          <div className="mm-prop-row mm-prop-progress">
            <button type="button" className={`mm-prop-chip${progress === null ? ' mm-btn--active' : ''}`} title="No progress" onClick={progressPreset(null)}>
              ✕
            </button>
            {PROGRESS_VALUES.map((value) => (
              <button key={value} type="button" className={`mm-prop-chip${progress === value ? ' mm-btn--active' : ''}`} title={`${value}%`} onClick={progressPreset(value)}>
                {value}%
              </button>
            ))}
          </div>
        </section>
        <section className="mm-prop-page" aria-label="More">
          {common}
          <div className="mm-prop-row">
            <SheetButton title="Node dates" glyph={<Calendar size={18} aria-hidden="true" />} caption="Date" onClick={closeAfter(() => run('dates'))} />
            <SheetButton
              title="Toggle checkbox"
              glyph={checked ? <CheckSquare size={18} aria-hidden="true" /> : <Square size={18} aria-hidden="true" />}
              caption={checked ? 'Checked' : 'Unchecked'}
              onClick={() => run('checkbox')}
            />
            <SheetButton title="Set icon" glyph={<Smile size={18} aria-hidden="true" />} caption="Icons" onClick={closeAfter(() => run('iconPicker'))} />
            {props.securePanel && (
              <>
                <SheetButton title="Share exports" glyph={<Share2 size={18} aria-hidden="true" />} caption="Share" onClick={closeAfter(() => run('sharesTab'))} />
                <SheetButton
                  title={props.securePanel.published ? 'Republish the public copy' : 'Publish this map publicly'}
                  glyph={<Send size={18} aria-hidden="true" />}
                  caption={props.securePanel.published ? 'Republish' : 'Publish'}
                  disabled={props.securePanel.busy}
                  onClick={closeAfter(() => run(props.securePanel?.published ? 'republish' : 'publishTab'))}
                />
              </>
            )}
          </div>
        </section>
      </div>
      <div className="mm-prop-dots" role="tablist" aria-label="Property pages">
        {PAGES.map((caption, index) => (
          <button
            key={caption}
            type="button"
            role="tab"
            aria-label={caption}
            aria-selected={page === index}
            className={`mm-prop-dot${page === index ? ' mm-prop-dot--active' : ''}`}
            onClick={() => showPage(index as PropertyPage)}
          />
        ))}
      </div>
    </BottomSheet>
  );
}
