// @vitest-environment jsdom
import { describe, expect, it } from 'vitest';
import type { MapDocument, MapNode } from '../document';
import { isVaultPreviewAttachment, previewAttachmentMeta, previewStatsOf, previewThemeOf, vaultPreviewName } from './previewAttachment';
import { countPreviewStats, previewLabel } from './previewStats';
import { renderPreviewSvg } from './previewSvg';

const node = (id: string, fields: Partial<MapNode> = {}, children: MapNode[] = []): MapNode => ({ id, text: id, children, ...fields });
const map = (root: MapNode): MapDocument => ({ version: 'tree', root });

function draw(root: MapNode, theme: 'dark' | 'light' = 'dark') {
  const text = renderPreviewSvg(map(root), theme, 640, 360);
  const svg = new DOMParser().parseFromString(text, 'image/svg+xml').documentElement;
  expect(svg.querySelector('parsererror')).toBeNull();
  const groups = [...svg.children].filter((element) => element.tagName === 'g');
  const groupOf = (label: string) => groups.find((group) => [...group.querySelectorAll(':scope > text')].some((t) => t.textContent === label))!;
  return { svg, groups, groupOf };
}

describe('preview stats and labels', () => {
  it('counts every node, folded ones too, notes with text and all attachments', () => {
    const root = node('root', { notes: ' \n ' }, [
      node('a', { collapsed: true, notes: 'x' }, [node('a1', { attachments: [{}, {}] as never }), node('a2')]),
      node('b', { attachments: [{}] as never }),
    ]);
    expect(countPreviewStats(root)).toEqual({ nodeCount: 5, noteCount: 1, attachmentCount: 3 });
  });

  it.each([
    ['  two\n\nlines  ', 18, 'two lines'],
    ['', 18, 'Untitled'],
    [' \t', 18, 'Untitled'],
    ['x'.repeat(30), 18, `${'x'.repeat(17)}...`],
    ['x'.repeat(18), 18, 'x'.repeat(18)],
    ['urgent-and-important', 12, 'urgent-and-...'],
  ])('%j cut at %i reads %j', (text, limit, label) => {
    expect(previewLabel(text, limit)).toBe(label);
  });
});

describe('preview picture', () => {
  it('scales a lone root up to fill the picture less 20 px on each side', () => {
    const box = draw(node('root')).groups[0].querySelector('rect')!;
    const [x, y, w, h] = ['x', 'y', 'width', 'height'].map((name) => Number(box.getAttribute(name)));
    const fillsWidth = Math.abs(x - 20) < 0.02 && Math.abs(w - 600) < 0.02;
    const fillsHeight = Math.abs(y - 20) < 0.02 && Math.abs(h - 320) < 0.02;
    expect(fillsWidth || fillsHeight).toBe(true);
  });

  it('leaves folded subtrees out and cuts and blanks labels', () => {
    const root = node('root', {}, [node('folded', { collapsed: true }, [node('hidden')]), node('long', { text: 'y'.repeat(30) }), node('blank', { text: '  ' })]);
    const { groups, svg } = draw(root);
    expect(groups).toHaveLength(4);
    const labels = [...svg.querySelectorAll('g > text')].map((t) => t.textContent);
    expect(labels).toEqual(expect.arrayContaining(['folded', `${'y'.repeat(17)}...`, 'Untitled']));
    expect(labels).not.toContain('hidden');
    expect(svg.querySelectorAll('path[fill="none"]')).toHaveLength(3);
  });

  it('draws at most four tag pills and four icons, unknown icon names as rings', () => {
    const root = node('root', {}, [node('busy', { text: 'busy', tags: ['a', 'b', 'c', 'd', 'e', 'f'], icons: ['star', 'heart', 'flag', 'no-such-icon', 'bell'] })]);
    const busy = draw(root).groupOf('busy');
    expect(busy.querySelectorAll('rect[fill="#7C3AED"]')).toHaveLength(4);
    expect(busy.querySelectorAll(':scope > svg')).toHaveLength(3);
    expect(busy.querySelectorAll(':scope > circle[fill="none"]')).toHaveLength(1);
  });

  it.each([
    [0, '0%', 0, false],
    [40, '40%', 1, false],
    [100, null, 0, true],
  ])('progress %i', (progress, label, wedges, done) => {
    const group = draw(node('root', {}, [node('task', { progress })])).groupOf('task');
    const texts = [...group.querySelectorAll('text')].map((t) => t.textContent);
    if (label) expect(texts).toContain(label);
    expect(group.querySelectorAll('path[fill="#7C3AED"]')).toHaveLength(wedges);
    expect(group.querySelectorAll('circle[fill="#22c55e"]')).toHaveLength(done ? 1 : 0);
  });

  it('colours edges from the nearest coloured ancestor and writes white on coloured nodes', () => {
    const root = node('root', {}, [node('red', { color: '#ff0000' }, [node('child')]), node('plain')]);
    const { svg, groupOf } = draw(root, 'light');
    const strokes = [...svg.querySelectorAll('path[fill="none"]')].map((p) => p.getAttribute('stroke'));
    expect(strokes.sort()).toEqual(['#7C3AED', '#ff0000', '#ff0000']);
    expect(groupOf('red').querySelector('text')!.getAttribute('fill')).toBe('#ffffff');
    expect(groupOf('plain').querySelector('text')!.getAttribute('fill')).toBe('#1e293b');
    expect(svg.querySelector('rect')!.getAttribute('fill')).toBe('#f1f5f9');
  });

  it('strokes edges that land on the same pixels once, and every edge of its own colour or place', () => {
    // Two thousand siblings scaled into 320 px of height: several end on each half pixel.
    const crowd = Array.from({ length: 2000 }, (_, i) => node(`c${i}`));
    const crowded = [...draw(node('root', {}, crowd)).svg.querySelectorAll('path[fill="none"]')];
    expect(crowded.length).toBeGreaterThan(300);
    expect(crowded.length).toBeLessThanOrEqual(641);
    // Siblings at the same place but of different colours keep one edge each.
    const twins = [node('a', { color: '#ff0000', customX: 200, customY: 0 }), node('b', { color: '#00ff00', customX: 200, customY: 0 })];
    expect(draw(node('root', {}, twins)).svg.querySelectorAll('path[fill="none"]')).toHaveLength(2);
  });

  it.each([
    ['a node wholly under a later one is left out', 0, ['root', 'over']],
    ['a node that shows beside a later one is drawn', 30, ['root', 'under', 'over']],
  ])('%s', (_case, shift, drawn) => {
    const root = node('root', {}, [node('under', { text: 'same', customX: 300, customY: 0 }), node('over', { text: 'same', customX: 300, customY: shift })]);
    const { groups } = draw(root);
    expect(groups).toHaveLength(drawn.length);
  });

  it('escapes texts and attribute values', () => {
    const { svg } = draw(node('root', { text: `<b>&"it's"` }, [node('c', { color: '"><script>' })]));
    expect([...svg.querySelectorAll('text')].map((t) => t.textContent)).toContain(`<b>&"it's"`);
    expect(svg.querySelector('script')).toBeNull();
  });
});

describe('preview attachment fields', () => {
  it('names the picture for its theme and reads the role, theme and counts back', () => {
    const meta = previewAttachmentMeta('light', { nodeCount: 3, noteCount: 1, attachmentCount: 0 });
    expect(vaultPreviewName('dark')).toBe('__vault_preview_dark.webp');
    expect(isVaultPreviewAttachment(meta)).toBe(true);
    expect(previewThemeOf(meta)).toBe('light');
    expect(previewStatsOf(meta)).toEqual({ nodeCount: 3, noteCount: 1, attachmentCount: 0 });
  });

  it.each([
    [null, false, undefined],
    [{ quillmoss_role: 'preview', preview_theme: 'sepia' }, false, undefined],
    [{ quillmoss_role: 'vault_preview', node_count: '7', note_count: NaN }, true, undefined],
  ])('other metadata %j', (meta, isPreview, theme) => {
    expect(isVaultPreviewAttachment(meta)).toBe(isPreview);
    expect(previewThemeOf(meta)).toBe(theme);
    expect(previewStatsOf(meta)).toEqual({ nodeCount: 0, noteCount: 0, attachmentCount: 0 });
  });
});
