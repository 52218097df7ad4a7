import { parseNativeExport, serializeNativeExport } from './nativeExport';

const root = { id: 'root', text: 'Plan', children: [{ id: 'a', text: 'Child', children: [] }] };

function file(members: Record<string, unknown>): string {
  return JSON.stringify({ format: 'quorrelstead-tree', version: 1, root, ...members });
}

describe('native export', () => {
  it('writes the four members in order, indented by two spaces, without a final line break', () => {
    const text = serializeNativeExport(root);
    expect(Object.keys(JSON.parse(text))).toEqual(['format', 'version', 'exported_at', 'root']);
    expect(text.split('\n')[1]).toBe('  "format": "quorrelstead-tree",');
    expect(text.endsWith('}')).toBe(true);
    expect(JSON.parse(text).exported_at).toMatch(/^\d{4}-\d\d-\d\dT\d\d:\d\d:\d\d\.\d{3}Z$/);
  });

  it('reads the root back under the file title, other nodes as stored', () => {
    const stored = { ...root, id: 'n1', children: [{ id: 'a', text: 'Child', children: [], extra: { x: 1 } }] };
    const read = parseNativeExport(file({ root: stored }), 'From file');
    expect(read).toEqual({ ...stored, id: 'root', text: 'From file' });
    expect(parseNativeExport(file({}), '').text).toBe('Plan');
  });

  it.each([
    ['not json', '{"format":', 'Invalid .qlstead file: not valid JSON'],
    ['an array', '[]', 'Invalid .qlstead file: missing format marker'],
    ['null', 'null', 'Invalid .qlstead file: missing format marker'],
    ['a number', '5', 'Invalid .qlstead file: missing format marker'],
    ['another marker', file({ format: 'quorrelstead-board' }), 'Invalid .qlstead file: missing format marker'],
    ['a newer version', file({ version: 2 }), 'Unsupported .qlstead version: 2'],
    ['a version as text', file({ version: '2' }), 'Unsupported .qlstead version: 2'],
    ['no version', file({ version: undefined }), 'Unsupported .qlstead version: undefined'],
    ['a root without children', file({ root: { id: 'root', text: 'x' } }), 'Invalid .qlstead file: no root node'],
    ['a root that is a list', file({ root: [] }), 'Invalid .qlstead file: no root node'],
  ])('refuses %s', (_case, text, message) => {
    expect(() => parseNativeExport(text, 'T')).toThrow(new Error(message));
  });

  it.each([0, -3, 0.5])('accepts version %s', (version) => {
    expect(parseNativeExport(file({ version }), 'T').id).toBe('root');
  });
});
