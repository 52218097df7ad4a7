// @vitest-environment jsdom
import { cleanup, render } from '@testing-library/react';
import { afterEach, describe, expect, it, vi } from 'vitest';
import { TableRowLine } from './TableRowLine';
import { makeVaultDraft } from './vaultDrafts';

const row = makeVaultDraft({ id: 'a', title_encrypted: '', created_at: '', updated_at: '' }, 'Vault a', '', null, '#123456');
const lineRef = () => {};

afterEach(cleanup);

describe('a table row line', () => {
  it('builds its row again only when the row or its drawing changes, not when the table redraws', () => {
    const renderRow = vi.fn((vault: typeof row) => <div role="row">{vault.title}</div>);
    const line = (props: Partial<Parameters<typeof TableRowLine>[0]> = {}) => <TableRowLine row={row} lineKey="a" lineRef={lineRef} renderRow={renderRow} {...props} />;
    const { rerender, container } = render(line());
    rerender(line());
    expect(renderRow).toHaveBeenCalledTimes(1);
    rerender(line({ row: { ...row, title: 'Renamed' } }));
    expect(container.textContent).toBe('Renamed');
    const otherDrawing = vi.fn(() => <div role="row">other</div>);
    rerender(line({ row: { ...row, title: 'Renamed' }, renderRow: otherDrawing }));
    expect(container.textContent).toBe('other');
  });
});
