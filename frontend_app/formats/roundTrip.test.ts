// @vitest-environment jsdom
import { exportFormats, importFormats } from './formatTables';
import { fixtureMap } from './testing/fixtureMap';
import { roundTripViews } from './testing/carriage';

describe('every export format reads back through its importer', () => {
  it.each(exportFormats.map((row) => row.id))('%s keeps what it carries and nothing else', async (formatId) => {
    const { expected, actual, rootId } = await roundTripViews(formatId);
    expect(rootId).toBe('root');
    expect(actual).toEqual(expected);
  });

  it('the native export keeps every member, ids and unknown members included', async () => {
    const original = fixtureMap();
    (original.children[0] as unknown as Record<string, unknown>).futureMember = { kept: [1, 2] };
    const blob = await exportFormats[0]!.serialize(original, 'ignored');
    const imported = await importFormats[0]!.parse(new File([blob], 'x.qlstead'), '');
    expect(imported).toEqual(original);
  });
});
