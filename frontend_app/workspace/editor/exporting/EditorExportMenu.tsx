import { useRef, useState, type RefObject } from 'react';
import { exportBaseName } from '../../../formats/exportFileName';
import { exportFormats, type ExportFormat } from '../../../formats/formatTables';
import { ExportMenu } from '../../../formats/menus/ExportMenu';
import type { ShowToast } from '../../../formats/menus/exportToasts';
import { exportPdf, exportPng, type PictureExportRequest } from '../../../formats/picture/pictureExports';
import type { SaveExportResult } from '../../../formats/saveExportFile';
import type { MapDocument } from '../../document';
import { withWholeMapSvg, type WholeMapCanvasProps } from './wholeMapDrawing';

export type OnExport = (row: ExportFormat, document: MapDocument, baseName: string) => Promise<SaveExportResult>;

export interface EditorExportMenuProps {
  title: string;
  versionLabel: string;
  /** When the shown version was saved (ISO), for the pictures' watermark. */
  versionDate: string;
  /** The map as it is now, unsaved edits included. */
  snapshot: () => MapDocument;
  /** The live canvas, which may draw only near the viewport. */
  svgRef: RefObject<SVGSVGElement | null>;
  /** The live canvas' drawing props as they are now, to draw the whole map for pictures. */
  wholeMap: () => WholeMapCanvasProps;
  onExport: OnExport;
  showToast: ShowToast;
  buttonClassName: string;
}

/** The toolbar's "Export" group: the button and its drop-down of file formats and pictures. */
export function EditorExportMenu(props: EditorExportMenuProps) {
  const [open, setOpen] = useState(false);
  const buttonRef = useRef<HTMLButtonElement>(null);
  const baseName = () => exportBaseName(props.title, props.versionLabel);
  const exportPicture = (exporter: (request: PictureExportRequest) => Promise<void>, failureMessage: string) => {
    const live = props.svgRef.current;
    if (!live) return;
    const request = (svg: SVGSVGElement): PictureExportRequest => ({
      svg,
      fileBaseName: baseName(),
      versionLabel: props.versionLabel,
      versionDate: props.versionDate,
      showToast: props.showToast,
    });
    withWholeMapSvg(live, props.wholeMap(), (svg) => exporter(request(svg))).catch(() => props.showToast(failureMessage));
  };
  return (
    <div role="group" aria-label="Export" className="relative">
      <button
        ref={buttonRef}
        type="button"
        className={props.buttonClassName}
        aria-haspopup="menu"
        aria-expanded={open}
        onClick={() => setOpen((shown) => !shown)}
      >
        Export
      </button>
      {open && (
        <ExportMenu
          exportFormats={exportFormats}
          onExport={(row) => props.onExport(row, props.snapshot(), baseName())}
          onExportPng={() => exportPicture(exportPng, 'PNG export failed')}
          onExportPdf={() => exportPicture(exportPdf, 'PDF export failed')}
          onClose={() => setOpen(false)}
          showToast={props.showToast}
          anchorRef={buttonRef}
          className="mm-export-menu absolute right-0 top-full z-30 mt-1 flex min-w-52 flex-col rounded-md border border-slate-700 bg-surface-1 py-1 text-sm text-slate-100 shadow-lg [&>button]:px-3 [&>button]:py-1.5 [&>button]:text-left [&>button:hover]:bg-surface-2"
        />
      )}
    </div>
  );
}
