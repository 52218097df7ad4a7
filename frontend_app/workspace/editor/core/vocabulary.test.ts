import { describe, expect, it } from 'vitest';
import { lookupNodeIcon, nodeIconNames } from './icons';
import { pickerFamilies, quickColours, trayPalette } from './palettes';
import { formatShortcut, shortcutActions, shortcutGroups, shortcutKeys, shortcutLabel } from './shortcuts';

describe('node icon registry', () => {
  it('has a glyph with drawable elements for each of the 120 names', () => {
    expect(nodeIconNames).toHaveLength(120);
    expect(new Set(nodeIconNames).size).toBe(120);
    for (const name of nodeIconNames) {
      const glyph = lookupNodeIcon(name);
      expect(glyph, name).toBeDefined();
      expect(glyph!.iconNode.length, name).toBeGreaterThan(0);
    }
  });

  it.each([
    ['thumbsup', 'ThumbsUp'],
    ['thumbs-up', 'ThumbsUp'],
    ['Alert Triangle', 'AlertTriangle'],
    ['bus', 'Car'],
    ['helpcircle', 'HelpCircle'],
    ['flower2', 'Flower2'],
    ['circlealert', 'AlertCircle'],
  ])('finds %s as %s', (name, registered) => {
    expect(lookupNodeIcon(name)).toBe(lookupNodeIcon(registered));
  });

  it.each([['MoreHorizontal'], ['morevertical'], ['Sparkles'], [''], [42]])('finds nothing for %j', (name) => {
    expect(lookupNodeIcon(name)).toBeUndefined();
  });

  it('draws renamed names with the glyph that took over', () => {
    expect(lookupNodeIcon('Unlock')!.component.displayName).toBe('LockOpen');
    expect(lookupNodeIcon('BarChart')!.component.displayName).toBe('ChartNoAxesColumnIncreasing');
    expect(lookupNodeIcon('Train')!.component.displayName).toBe('TramFront');
    expect(lookupNodeIcon('Volume2')!.component.displayName).toBe('Volume2');
    expect(lookupNodeIcon('AlertTriangle')!.component.displayName).toBe('TriangleExclamationPoint');
  });
});

describe('palettes', () => {
  it('holds six-digit colours in the expected counts', () => {
    const hex = /^#[0-9a-f]{6}$/;
    expect(trayPalette).toHaveLength(54);
    expect(quickColours).toHaveLength(9);
    expect(quickColours[0]).toBeNull();
    expect(pickerFamilies.map((f) => f.label)).toEqual(['Red', 'Green', 'Blue', 'Purple', 'Teal']);
    for (const colour of [...trayPalette, ...quickColours.slice(1), ...pickerFamilies.flatMap((f) => f.shades)]) {
      expect(colour).toMatch(hex);
    }
  });
});

describe('shortcut table', () => {
  it('has 38 rows with unique ids in the listed groups', () => {
    expect(shortcutActions).toHaveLength(38);
    expect(new Set(shortcutActions.map((a) => a.id)).size).toBe(38);
    for (const action of shortcutActions) expect(shortcutGroups).toContain(action.group);
  });

  it.each<[string, 'freemind' | 'mac', boolean, string]>([
    ['view.zoomFit', 'freemind', false, 'Ctrl+0'],
    ['view.zoomFit', 'mac', true, '⌘⇧*'],
    ['edit.redo', 'freemind', false, 'F10 / Ctrl+Y / Ctrl+Shift+Z'],
    ['node.notesToggle', 'mac', false, 'Ctrl+Shift+K'],
    ['node.notesToggle', 'mac', true, '⌘⇧K'],
    ['view.zoomIn', 'freemind', false, '+ / Alt+↓'],
    ['view.zoomIn', 'mac', true, '⌘+'],
    ['view.zoomOut', 'mac', false, 'Ctrl+-'],
    ['node.fold', 'freemind', true, 'Space'],
    ['nav.back', 'freemind', true, '⌥←'],
    ['no.such.row', 'freemind', false, ''],
  ])('shows %s in the %s layout (Mac %s) as %s', (id, layout, onMac, text) => {
    expect(shortcutLabel(id, layout, ' / ', onMac)).toBe(text);
  });

  it('answers the raw bindings and formats single bindings', () => {
    expect(shortcutKeys('node.addChild', 'freemind')).toEqual(['Tab', 'Insert']);
    expect(shortcutKeys('node.addChild', 'mac')).toEqual(['Tab']);
    expect(formatShortcut('Mod+Plus', false)).toBe('Ctrl++');
    expect(formatShortcut('Alt+KeyK', true)).toBe('⌥K');
  });
});
