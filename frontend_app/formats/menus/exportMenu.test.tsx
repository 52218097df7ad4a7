// @vitest-environment jsdom
import { act, cleanup, fireEvent, render, screen } from '@testing-library/react';
import { createRef } from 'react';
import { DESKTOP_BRIDGE_NAME } from '../../app/platform';
import type { MapDocument } from '../../workspace/document';
import { exportFormats, type ExportFormat } from '../formatTables';
import { exportMapDocument } from '../mapExport';
import { toMarkdown } from '../markdown/markdownWriter';
import type { SaveExportResult } from '../saveExportFile';
import { ExportMenu } from './ExportMenu';

const bridgeHost = window as unknown as Record<string, unknown>;

afterEach(() => {
  cleanup();
  delete bridgeHost[DESKTOP_BRIDGE_NAME];
});

const doc: MapDocument = { version: 'tree', root: { id: 'root', text: 'Root', children: [{ id: 'a', text: 'A', children: [] }] } };
const row = (id: string) => exportFormats.find((format) => format.id === id)!;

describe('exporting a map document', () => {
  function captureSaves() {
    const saves: Array<{ name: string; bytes: Uint8Array }> = [];
    bridgeHost[DESKTOP_BRIDGE_NAME] = {
      invoke: async (_command: string, bytes: Uint8Array, options: { headers: Record<string, string> }) => {
        const name = new TextDecoder().decode(Uint8Array.from(atob(options.headers['x-file-name']!), (c) => c.charCodeAt(0)));
        saves.push({ name, bytes });
        return `/saved/${name}`;
      },
    };
    return saves;
  }

  it.each([
    ['the base name and the version suffix', 'Plan: Q1', 'Page title', 'v3', 'Plan- Q1-v3.md'],
    ['a base name already ending in the suffix', 'Plan v3', 'Page title', 'v3', 'Plan v3.md'],
    ['the page title when the base name is blank', ' ', 'Page title', 'v 01/03/2025', 'Page title.md'],
    ['"vault" when both are blank', '', '', '', 'vault.md'],
  ])('names the file from %s', async (_case, baseName, pageTitle, versionLabel, fileName) => {
    const saves = captureSaves();
    const result = await exportMapDocument(row('md'), doc, baseName, { pageTitle, versionLabel });
    expect(result).toEqual({ status: 'saved', path: `/saved/${fileName}` });
    expect(saves[0]!.name).toBe(fileName);
    expect(new TextDecoder().decode(saves[0]!.bytes)).toBe(toMarkdown(doc.root, baseName));
  });
});

describe('export menu', () => {
  function renderMenu(onExport: (row: ExportFormat) => Promise<SaveExportResult>) {
    const handlers = { onExportPng: vi.fn(), onExportPdf: vi.fn(), onClose: vi.fn(), showToast: vi.fn() };
    const anchorRef = createRef<HTMLButtonElement>();
    render(
      <>
        <button ref={anchorRef}>Export</button>
        <ExportMenu exportFormats={exportFormats} onExport={onExport} anchorRef={anchorRef} {...handlers} />
      </>,
    );
    return handlers;
  }

  it('lists the formats, then the pictures, and each entry closes the menu', () => {
    const handlers = renderMenu(async () => ({ status: 'downloaded' }));
    expect(screen.getAllByRole('menuitem').map((item) => item.textContent)).toEqual([
      'Quorrelstead (.qlstead)',
      'Markdown (.md)',
      'FreeMind (.mm)',
      'FreePlane (.mm)',
      'WiseMapping (.wxml)',
      'XMind (.xmind)',
      'PNG image',
      'PDF document',
    ]);
    fireEvent.click(screen.getByRole('menuitem', { name: 'PDF document' }));
    expect(handlers.onExportPdf).toHaveBeenCalledTimes(1);
    expect(handlers.onClose).toHaveBeenCalledTimes(1);
  });

  it.each<[string, () => Promise<SaveExportResult>, unknown[][]]>([
    ['a saved file is confirmed with its path for 4 s', async () => ({ status: 'saved', path: '/home/u/x.xmind' }), [['Saved — /home/u/x.xmind', 4000]]],
    ['a cancelled dialog shows nothing', async () => ({ status: 'cancelled' }), []],
    ['a browser download shows nothing', async () => ({ status: 'downloaded' }), []],
    ['a failure names the export', () => Promise.reject('could not write /x: denied'), [['XMind (.xmind) export failed']]],
  ])('%s', async (_case, outcome, toasts) => {
    const onExport = vi.fn(outcome);
    const handlers = renderMenu(onExport);
    await act(async () => {
      fireEvent.click(screen.getByRole('menuitem', { name: 'XMind (.xmind)' }));
    });
    expect(onExport).toHaveBeenCalledWith(row('xmind'));
    expect(handlers.showToast.mock.calls).toEqual(toasts);
  });

  it('closes on a press elsewhere but not on its own button', () => {
    const handlers = renderMenu(async () => ({ status: 'downloaded' }));
    fireEvent.mouseDown(screen.getByRole('button', { name: 'Export' }));
    fireEvent.mouseDown(screen.getByRole('menuitem', { name: 'PNG image' }));
    expect(handlers.onClose).not.toHaveBeenCalled();
    fireEvent.mouseDown(document.body);
    expect(handlers.onClose).toHaveBeenCalledTimes(1);
  });
});
