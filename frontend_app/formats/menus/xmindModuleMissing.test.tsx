// @vitest-environment jsdom
import { act, cleanup, fireEvent, render, screen } from '@testing-library/react';
import { exportFormats } from '../formatTables';
import { ImportErrorBanners } from './ImportErrorBanners';
import { ImportMenu } from './ImportMenu';
import { useMapImport } from './useMapImport';

// The XMind reader and writer are fetched on first use; a failed fetch (an
// updated or offline deployment) must fail only that import or export, with
// the loader's own message.
vi.mock('../xmind/xmindReader', () => {
  throw new Error('Failed to fetch dynamically imported module: /assets/xmindReader.js');
});
vi.mock('../xmind/xmindWriter', () => {
  throw new Error('Failed to fetch dynamically imported module: /assets/xmindWriter.js');
});

afterEach(cleanup);

function VaultListImport({ onImported }: { onImported: () => Promise<void> }) {
  const imports = useMapImport(onImported);
  return (
    <>
      <ImportMenu disabled={false} importing={imports.runningFormat !== null} onImportFile={imports.importFile} />
      <ImportErrorBanners errors={imports.errors} />
    </>
  );
}

describe('when the XMind module cannot be loaded', () => {
  it("an import shows the row's label and the loader's message, and creates nothing", async () => {
    const onImported = vi.fn(async () => {});
    render(<VaultListImport onImported={onImported} />);
    await act(async () => {
      fireEvent.change(document.querySelector('input[data-import-format="xmind"]')!, {
        target: { files: [new File(['PK'], 'map.xmind')] },
      });
    });
    const loaderMessage = await import('../xmind/xmindReader').then(
      () => 'loaded',
      (err: Error) => err.message,
    );
    expect(screen.getByRole('alert').textContent).toBe(`XMind import failed: ${loaderMessage}`);
    expect(onImported).not.toHaveBeenCalled();
  });

  it("an export fails with the loader's message", async () => {
    const loaderMessage = await import('../xmind/xmindWriter').then(
      () => 'loaded',
      (err: Error) => err.message,
    );
    const xmind = exportFormats.find((row) => row.id === 'xmind')!;
    await expect(xmind.serialize({ id: 'root', text: 'x', children: [] }, 'x')).rejects.toThrow(loaderMessage);
  });
});
