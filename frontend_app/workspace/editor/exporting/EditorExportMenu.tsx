import type { RefObject } from 'react';
import { exportBaseName } from '../../../formats/exportFileName';
import { exportFormats, type ExportFormat } from '../../../formats/formatTables';
import { ExportMenu } from '../../../formats/menus/ExportMenu';
import type { ShowToast } from '../../../formats/menus/exportToasts';
import { exportPdf, exportPng, type PictureExportRequest } from '../../../formats/picture/pictureExports';
import type { SaveExportResult } from '../../../formats/saveExportFile';
import type { MapDocument } from '../../document';
import { paintWithNotice } from './picture/paintWithNotice';
import type { WholeMapDrawing } from './picture/wholeMapPicture';

export type OnExport = (row: ExportFormat, document: MapDocument, baseName: string) => Promise<SaveExportResult>;

export interface EditorExportMenuProps {
  title: string;
  versionLabel: string;
  /** When the shown version was saved (ISO), for the pictures' watermark. */
  versionDate: string;
  /** The map as it is now, unsaved edits included. */
  snapshot: () => MapDocument;
  /** The live canvas' drawing props as they are now, to paint the whole map for pictures. */
  wholeMap: () => WholeMapDrawing;
  onExport: OnExport;
  showToast: ShowToast;
  /** The toolbar's Export button, which toggles the menu: a press on it is not elsewhere. */
  anchorRef: RefObject<HTMLElement | null>;
  onClose: () => void;
}

/** The drop-down of the toolbar's "Export" button: file formats, then pictures. */
export function EditorExportMenu(props: EditorExportMenuProps) {
  const baseName = () => exportBaseName(props.title, props.versionLabel);
  const exportPicture = (exporter: (request: PictureExportRequest) => Promise<void>) => {
    // The map as it is when the export is asked for, not as later edits leave it.
    const drawing = props.wholeMap();
    void exporter({
      paint: (versionLabel, dateText) => paintWithNotice(drawing, props.showToast, versionLabel, dateText),
      fileBaseName: baseName(),
      versionLabel: props.versionLabel,
      versionDate: props.versionDate,
      showToast: props.showToast,
    });
  };
  return (
    <ExportMenu
      exportFormats={exportFormats}
      onExport={(row) => props.onExport(row, props.snapshot(), baseName())}
      onExportPng={() => exportPicture(exportPng)}
      onExportPdf={() => exportPicture(exportPdf)}
      onClose={props.onClose}
      showToast={props.showToast}
      anchorRef={props.anchorRef}
      className="mm-menu mm-export-menu"
    />
  );
}
