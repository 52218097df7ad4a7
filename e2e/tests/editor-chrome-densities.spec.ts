import type { Page } from '@playwright/test';
import { expect, test } from '../fixtures/service';
import { registerNewAccount } from '../fixtures/account';
import { afterDoing, attachScreenshot, clickIn, mapView, runSteps, selectNode, withoutSelection, type Step } from '../fixtures/editorChrome';
import { addNode } from '../fixtures/mapEditing';
import { createFirstVault } from '../fixtures/vault';

const PASSPHRASE = 'correct horse battery staple';

test.describe.configure({ timeout: 300_000 });

/** Stores the density before the app reads its settings, as a choice made earlier would be. */
async function withDensity(page: Page, preset: 'lean' | 'large'): Promise<void> {
  await page.addInitScript((density) => {
    localStorage.setItem('quorrelstead-ui', JSON.stringify({ state: { densityPreset: density }, version: 0 }));
  }, preset);
}

async function mapOfTwo(page: Page, prefix: string): Promise<void> {
  await registerNewAccount(page, prefix, PASSPHRASE);
  await createFirstVault(page, 'Density');
  await addNode(page, 'Tab', 'Alpha');
  await addNode(page, 'Enter', 'Beta');
}

const visibleLabels = (page: Page) =>
  page
    .locator('.mm-toolbar-right button[data-label]')
    .evaluateAll((buttons) => buttons.filter((button) => (button as HTMLElement).offsetParent !== null).map((button) => button.getAttribute('data-label')));

test('lean keeps the essentials and offers the rest under "More", each entry doing what its key does', async ({ page }, testInfo) => {
  await page.setViewportSize({ width: 1200, height: 800 });
  await withDensity(page, 'lean');
  await mapOfTwo(page, 'lean');
  await expect(page.locator('.mm-root')).toHaveAttribute('data-density', 'lean');
  expect(await visibleLabels(page)).toEqual(['Undo', 'Redo', 'Child', 'Sibling', 'Delete', 'Notes', 'Search', 'More', 'Settings']);
  // Lean has no status bar unless the user asked for one.
  await expect(page.locator('.mm-statusbar')).toHaveCount(0);

  const more = page.getByRole('button', { name: 'More', exact: true });
  const menu = page.locator('.mm-overflow-menu');
  const entry = (caption: string) => menu.getByRole('menuitem', { name: new RegExp(`^${caption}`) });
  const ENTRIES: { caption: string; key: string | null; cleanup: Step[]; chooser?: boolean }[] = [
    { caption: 'Checkbox', key: 'c', cleanup: ['F9'] },
    { caption: 'Progress', key: 'p', cleanup: ['F9'] },
    { caption: 'Colour', key: 'F4', cleanup: ['Escape'] },
    { caption: 'Icons', key: 'i', cleanup: ['Escape'] },
    { caption: 'Dates', key: 'd', cleanup: [clickIn('Date Planning', 'Cancel')] },
    { caption: 'Tags', key: 't', cleanup: ['Escape'] },
    { caption: 'Zoom in', key: '+', cleanup: ['-'] },
    { caption: 'Zoom out', key: '-', cleanup: ['+'] },
    { caption: 'Auto-align', key: 'a', cleanup: [] },
    { caption: 'Focus mode', key: 'F5', cleanup: ['F5'] },
    { caption: 'Shortcuts', key: 'F1', cleanup: ['F1'] },
    { caption: 'URL', key: 'u', cleanup: [clickIn('Add URL', 'Cancel')] },
    { caption: 'Image', key: 'Alt+k', cleanup: [], chooser: true },
    { caption: 'Attach file', key: 'F6', cleanup: [], chooser: true },
    { caption: 'Link to vault', key: 'Control+k', cleanup: [clickIn('Link to a vault', 'Cancel')] },
  ];
  const baseline = withoutSelection(await mapView(page));
  for (const row of ENTRIES) await test.step(`"More" → ${row.caption} against ${row.key}`, async () => {
    const run = async (act: (p: Page) => Promise<unknown>) => {
      await selectNode(page, 'Beta');
      const shown = await afterDoing(page, act, row.chooser ?? false);
      await runSteps(page, row.cleanup);
      expect(withoutSelection(await mapView(page)), `${row.caption}: cleaning up`).toEqual(baseline);
      return shown;
    };
    const byKey = await run((p) => p.keyboard.press(row.key!));
    const byMenu = await run(async () => {
      await more.click();
      await entry(row.caption).click();
      await expect(menu).toHaveCount(0);
    });
    expect(byMenu, `"More" → ${row.caption} against ${row.key}`).toEqual(byKey);
  });

  // Fit view has no key the editor handles: the entry fits the map as the toolbar's Fit would.
  await page.keyboard.press('+');
  await page.keyboard.press('+');
  const zoomed = await page.locator('svg.mm-canvas').getAttribute('data-zoom');
  await more.click();
  await entry('Fit view').click();
  await expect(page.locator('svg.mm-canvas')).not.toHaveAttribute('data-zoom', zoomed!);

  // Keys typed while the menu is open stay in it; only "More" closes it.
  const before = await mapView(page);
  await more.click();
  await expect(entry('Checkbox')).toBeFocused();
  await attachScreenshot(page, testInfo, 'lean-overflow-menu.png');
  for (const key of ['c', 'Delete', 'Tab', 'Escape', 'Enter']) {
    if (key === 'Enter') await page.keyboard.press('ArrowUp');
    else await page.keyboard.press(key);
  }
  await expect(menu).toBeVisible();
  await expect(entry('Link to vault')).toBeFocused();
  await more.click();
  await expect(menu).toHaveCount(0);
  expect(await mapView(page)).toEqual(before);
});

test('large shows ribbon tabs with captions under the groups, and the theme and settings in the top row', async ({ page }, testInfo) => {
  await page.setViewportSize({ width: 1200, height: 800 });
  await withDensity(page, 'large');
  await mapOfTwo(page, 'large');
  const root = page.locator('.mm-root');
  await expect(root).toHaveAttribute('data-density', 'large');
  await expect(root).toHaveAttribute('data-toolbar-labels', 'true');
  const groups = page.locator('.mm-toolbar-right .mm-tb-group');
  const captions = () => groups.locator('.mm-tb-group-caption').allInnerTexts();
  expect(await captions()).toEqual(['Edit', 'Node', 'Format']);
  await attachScreenshot(page, testInfo, 'large-home-tab.png');
  for (const [tab, shown] of [
    ['Insert', ['Content', 'Links', 'Files']],
    ['View', ['View']],
    ['Export', ['Vault', 'Export']],
    ['Home', ['Edit', 'Node', 'Format']],
  ] as const) {
    await page.getByRole('tab', { name: tab }).click();
    expect(await captions(), tab).toEqual(shown);
  }
  // Each button shows its label under its glyph, 44 px high at least.
  const child = page.getByRole('button', { name: 'Child', exact: true });
  expect((await child.boundingBox())!.height).toBeGreaterThanOrEqual(44);
  const label = await child.evaluate((button) => getComputedStyle(button, '::after').content);
  expect(label).toBe('"Child"');
  await expect(page.locator('.mm-toolbar-nav').getByRole('button', { name: 'Settings' })).toBeVisible();
  await page.locator('.mm-toolbar-nav').getByRole('button', { name: 'Theme' }).click();
  await expect(page.locator('html')).toHaveClass(/light/);

  // A button of a hidden tab still answers its key: F4 opens the colour picker from the View tab.
  await page.getByRole('tab', { name: 'View' }).click();
  await selectNode(page, 'Beta');
  await page.keyboard.press('F4');
  await expect(page.getByRole('dialog', { name: 'Color picker' })).toBeVisible();
});
