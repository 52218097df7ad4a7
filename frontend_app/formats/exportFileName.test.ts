import { exportFileName } from './exportFileName';
import { importFormats, importTitleFromFileName } from './formatTables';

describe('export file names', () => {
  it.each([
    ['the first non-blank title', ['  ', 'Map', 'mindmap', ''], 'Map'],
    ['the fallback when every title is blank', [' ', '', 'mindmap', ''], 'mindmap'],
    ['unsafe characters become one hyphen per run', ['Plan: Q1/Q2', '', 'x', ''], 'Plan- Q1-Q2'],
    ['white space runs collapse', ['  a \t\n b  ', '', 'x', ''], 'a b'],
    ['a numbered version appends its suffix', ['Plan: Q1/Q2', '', 'x', 'v3'], 'Plan- Q1-Q2-v3'],
    ['a spaced version label counts', ['Plan', '', 'x', ' V 12 '], 'Plan-v12'],
    ['a dated version label does not', ['Plan', '', 'x', 'v 14/12/2025'], 'Plan'],
    ['a name already ending in the suffix keeps one', ['Plan V3', '', 'x', 'v3'], 'Plan V3'],
    ['an underscore before the suffix counts', ['Plan_v3', '', 'x', 'v3'], 'Plan_v3'],
    ['a longer number is another version', ['Plan-v13', '', 'x', 'v3'], 'Plan-v13-v3'],
  ])('%s', (_case, [base, title, fallback, label], expected) => {
    const name = exportFileName(base!, title!, fallback!, label!);
    expect(name).toBe(expected);
    expect(exportFileName(name, '', fallback!, label!)).toBe(name);
  });
});

describe('import titles', () => {
  const pattern = (id: string) => importFormats.find((row) => row.id === id)!.extensions;

  it.each([
    ['Plan.MD', 'md', 'Plan'],
    ['.md', 'md', 'Imported vault'],
    ['notes.txt', 'md', 'notes.txt'],
    [' spaced .md', 'md', ' spaced '],
    ['map.xml', 'wxml', 'map'],
    ['map.wxml.xml', 'wxml', 'map.wxml'],
    ['Plan.xmind', 'xmind', 'Plan'],
  ])('%s through the %s chooser is titled "%s"', (fileName, row, title) => {
    expect(importTitleFromFileName(fileName, pattern(row))).toBe(title);
  });
});
