// @vitest-environment jsdom
import { act, cleanup, fireEvent, render, screen, waitFor } from '@testing-library/react';
import type { ImportedMap } from '../mapImport';
import { ImportErrorBanners } from './ImportErrorBanners';
import { ImportMenu } from './ImportMenu';
import { useMapImport } from './useMapImport';

afterEach(() => {
  cleanup();
  vi.restoreAllMocks();
});

function VaultListImport({ disabled = false, onImported }: { disabled?: boolean; onImported: (m: ImportedMap) => Promise<void> }) {
  const imports = useMapImport(onImported);
  return (
    <>
      <ImportMenu disabled={disabled} importing={imports.runningFormat !== null} onImportFile={imports.importFile} />
      <ImportErrorBanners errors={imports.errors} />
    </>
  );
}

function chooser(format: string): HTMLInputElement {
  return document.querySelector(`input[data-import-format="${format}"]`)!;
}

async function choose(format: string, file: File) {
  await act(async () => {
    fireEvent.change(chooser(format), { target: { files: [file] } });
  });
}

describe('import menu', () => {
  it('lists the entries in order and opens the chooser of the picked entry', () => {
    const opened: string[] = [];
    vi.spyOn(HTMLInputElement.prototype, 'click').mockImplementation(function (this: HTMLInputElement) {
      opened.push(this.accept);
    });
    render(<VaultListImport onImported={async () => {}} />);
    fireEvent.click(screen.getByRole('button', { name: 'Import' }));
    expect(screen.getAllByRole('menuitem').map((item) => item.textContent)).toEqual([
      'Quorrelstead.qlstead',
      'Markdown.md',
      'FreeMind.mm',
      'FreePlane.mm',
      'WiseMapping.wxml',
      'XMind.xmind',
    ]);
    fireEvent.click(screen.getByRole('menuitem', { name: /FreePlane/ }));
    expect(screen.queryByRole('menu')).toBeNull();
    fireEvent.click(screen.getByRole('button', { name: 'Import' }));
    fireEvent.click(screen.getByRole('menuitem', { name: /FreeMind/ }));
    fireEvent.click(screen.getByRole('button', { name: 'Import' }));
    fireEvent.click(screen.getByRole('menuitem', { name: /WiseMapping/ }));
    expect(opened).toEqual(['.mm', '.mm', '.wxml,.xml']);
  });

  it('can be opened by the page and reports every close', () => {
    vi.spyOn(HTMLInputElement.prototype, 'click').mockImplementation(() => {});
    const onOpenChange = vi.fn();
    render(<ImportMenu disabled={false} importing={false} onImportFile={async () => {}} open onOpenChange={onOpenChange} />);
    expect(screen.getAllByRole('menuitem')).toHaveLength(6);
    fireEvent.click(screen.getByRole('menuitem', { name: /Markdown/ }));
    fireEvent.mouseDown(document.body);
    expect(onOpenChange.mock.calls).toEqual([[false], [false]]);
  });

  it('closes on a press outside and is disabled without session keys', () => {
    const { rerender } = render(<VaultListImport onImported={async () => {}} />);
    fireEvent.click(screen.getByRole('button', { name: 'Import' }));
    fireEvent.mouseDown(document.body);
    expect(screen.queryByRole('menu')).toBeNull();
    rerender(<VaultListImport disabled onImported={async () => {}} />);
    expect(screen.getByRole('button', { name: 'Import' })).toHaveProperty('disabled', true);
  });

  it('hands a complete, repaired document titled by the file name to the page', async () => {
    const imported: ImportedMap[] = [];
    let finish!: () => void;
    render(
      <VaultListImport
        onImported={(map) => {
          imported.push(map);
          return new Promise((resolve) => (finish = resolve));
        }}
      />,
    );
    const native = JSON.stringify({
      format: 'quorrelstead-tree',
      version: 1,
      root: { id: 'x', text: 5, children: [{ id: 'x', text: 'dup', children: {}, icons: 'Star' }, 'junk'] },
    });
    await choose('qlstead', new File([native], 'Team plan.QLSTEAD'));
    expect(screen.getByRole('button', { name: 'Importing…' })).toHaveProperty('disabled', true);
    await act(async () => finish());
    expect(screen.getByRole('button', { name: 'Import' })).toHaveProperty('disabled', false);
    expect(imported).toHaveLength(1);
    const { title, document } = imported[0]!;
    expect(title).toBe('Team plan');
    expect(document.version).toBe('tree');
    expect(document.root).toMatchObject({ id: 'root', text: 'Team plan', tags: [], urls: [] });
    expect(document.root.children).toHaveLength(1);
    expect(document.root.children[0]).toMatchObject({ text: 'dup', children: [], icons: [] });
    expect(document.root.children[0]!.id).not.toBe('root');
    expect(chooser('qlstead').value).toBe('');
  });

  it('shows one banner per failed row, creates nothing, and clears a row when it runs again', async () => {
    const onImported = vi.fn(async () => {});
    render(<VaultListImport onImported={onImported} />);
    await choose('mm', new File(['<mindmap/>'], 'broken.mm'));
    await choose('xmind', new File(['not a zip'], 'broken.xmind'));
    await waitFor(() => expect(screen.getAllByRole('alert')).toHaveLength(2));
    expect(screen.getAllByRole('alert').map((banner) => banner.textContent)).toEqual([
      '.mm import failed: No <map> element found in file',
      'XMind import failed: Could not read .xmind file — not a valid ZIP archive',
    ]);
    expect(onImported).not.toHaveBeenCalled();

    await choose('mm', new File(['<map><node TEXT="ok"/></map>'], 'fixed.mm'));
    expect(screen.getAllByRole('alert').map((banner) => banner.textContent)).toEqual([
      'XMind import failed: Could not read .xmind file — not a valid ZIP archive',
    ]);
    expect(onImported).toHaveBeenCalledTimes(1);
  });

  it.each([
    ['a map nested too deeply', 'md', 'deep.md', `${'- x\n'.repeat(1)}${Array.from({ length: 1200 }, (_, i) => `${'  '.repeat(i + 1)}- x`).join('\n')}`, 'Import failed: This map is nested too deeply to import (over 1,000 levels).'],
    ['a failure of the page itself', 'md', 'ok.md', '- a', 'Import failed: upload refused'],
  ])('reports %s on the row banner', async (_case, format, name, content, banner) => {
    render(
      <VaultListImport
        onImported={async () => {
          throw new Error('upload refused');
        }}
      />,
    );
    await choose(format, new File([content], name));
    expect(screen.getByRole('alert').textContent).toBe(banner);
  });
});
