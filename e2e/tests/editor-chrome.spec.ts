import type { Page } from '@playwright/test';
import { expect, test } from '../fixtures/service';
import { registerNewAccount } from '../fixtures/account';
import {
  afterDoing,
  attachScreenshot,
  clickIn,
  mapView,
  nodeBox,
  overlappingControls,
  runSteps,
  selectNode,
  withoutSelection,
  type Step,
} from '../fixtures/editorChrome';
import { addNode } from '../fixtures/mapEditing';
import { createFirstVault } from '../fixtures/vault';

const PASSPHRASE = 'correct horse battery staple';

test.describe.configure({ timeout: 300_000 });

/** Root with Alpha (holding Gamma) and Beta; Beta selected. */
async function mapOfThree(page: Page, prefix: string): Promise<void> {
  await registerNewAccount(page, prefix, PASSPHRASE);
  await createFirstVault(page, 'Chrome');
  await addNode(page, 'Tab', 'Alpha');
  await addNode(page, 'Tab', 'Gamma');
  await selectNode(page, 'Alpha');
  await addNode(page, 'Enter', 'Beta');
}

const toolbarButton = (page: Page, label: string) => page.locator('.mm-toolbar').getByRole('button', { name: label, exact: true });

interface Case {
  name: string;
  /** The node the case starts on. */
  on: string;
  key: string;
  prepare?: Step[];
  cleanup: Step[];
  chooser?: boolean;
}

// Each case: the key and the control must leave the page in the same state, and cleaning up
// must bring back the map the case started from.
const CASES: Case[] = [
  { name: 'Undo', on: 'Beta', key: 'F9', prepare: ['c'], cleanup: ['F10', 'F9'] },
  { name: 'Redo', on: 'Beta', key: 'F10', prepare: ['c', 'F9'], cleanup: ['F9'] },
  { name: 'Child', on: 'Beta', key: 'Tab', cleanup: ['Escape'] },
  { name: 'Sibling', on: 'Beta', key: 'Enter', cleanup: ['Escape'] },
  { name: 'Delete', on: 'Beta', key: 'Delete', cleanup: ['F9'] },
  { name: 'Checkbox', on: 'Beta', key: 'c', cleanup: ['F9'] },
  { name: 'Progress', on: 'Beta', key: 'p', cleanup: ['F9'] },
  { name: 'Colour', on: 'Beta', key: 'F4', cleanup: ['Escape'] },
  { name: 'Icons', on: 'Beta', key: 'i', cleanup: ['Escape'] },
  { name: 'Notes', on: 'Beta', key: 'F3', cleanup: [clickIn('Notes', 'Close (Esc)')] },
  { name: 'Dates', on: 'Beta', key: 'd', cleanup: [clickIn('Date Planning', 'Cancel')] },
  { name: 'Tags', on: 'Beta', key: 't', cleanup: ['Escape'] },
  { name: 'Link', on: 'Beta', key: 'Control+k', cleanup: [clickIn('Link to a vault', 'Cancel')] },
  { name: 'URL', on: 'Beta', key: 'u', cleanup: [clickIn('Add URL', 'Cancel')] },
  { name: 'Zoom in', on: 'Beta', key: '+', cleanup: ['-'] },
  { name: 'Zoom out', on: 'Beta', key: '-', cleanup: ['+'] },
  { name: 'Align', on: 'Alpha', key: 'a', cleanup: [] },
  { name: 'Focus', on: 'Alpha', key: 'F5', cleanup: ['F5'] },
  { name: 'Search', on: 'Beta', key: 'Control+f', cleanup: ['Escape'] },
  { name: 'Shortcuts', on: 'Beta', key: 'F1', cleanup: ['F1'] },
  { name: 'Image', on: 'Beta', key: 'Alt+k', cleanup: [], chooser: true },
  { name: 'Attach', on: 'Beta', key: 'F6', cleanup: [], chooser: true },
];

async function compareWithKey(page: Page, testCase: Case, viaControl: (page: Page) => Promise<unknown>, what: string): Promise<void> {
  await test.step(`${what} against ${testCase.key}`, () => compareOnce(page, testCase, viaControl, what));
}

async function compareOnce(page: Page, testCase: Case, viaControl: (page: Page) => Promise<unknown>, what: string): Promise<void> {
  const baseline = withoutSelection(await mapView(page));
  const run = async (act: (page: Page) => Promise<unknown>) => {
    await selectNode(page, testCase.on);
    await runSteps(page, testCase.prepare ?? []);
    const shown = await afterDoing(page, act, testCase.chooser ?? false);
    await runSteps(page, testCase.cleanup);
    expect(withoutSelection(await mapView(page)), `${testCase.name}: cleaning up after ${what}`).toEqual(baseline);
    return shown;
  };
  const byKey = await run((p) => p.keyboard.press(testCase.key));
  const byControl = await run(viaControl);
  expect(byControl, `${testCase.name}: ${what} against ${testCase.key}`).toEqual(byKey);
}

test('every toolbar button and context-menu entry does what its key does', async ({ page }) => {
  await page.setViewportSize({ width: 1400, height: 900 });
  await mapOfThree(page, 'chrome');

  for (const testCase of CASES) {
    await compareWithKey(page, testCase, (p) => toolbarButton(p, testCase.name).click(), `the ${testCase.name} button`);
  }

  const CONTEXT_CASES: (Case & { entry: string })[] = [
    { name: 'Rename', entry: 'Rename', on: 'Beta', key: 'F2', cleanup: ['Escape'] },
    { name: 'Add Child', entry: 'Add Child', on: 'Beta', key: 'Tab', cleanup: ['Escape'] },
    { name: 'Add Left Child', entry: 'Add Left Child', on: 'root', key: 'Shift+Tab', cleanup: ['Escape'] },
    { name: 'Add Sibling', entry: 'Add Sibling', on: 'Beta', key: 'Enter', cleanup: ['Escape'] },
    { name: 'Collapse', entry: 'Collapse', on: 'Alpha', key: 'Space', cleanup: ['F9'] },
    { name: 'Note', entry: 'Note', on: 'Beta', key: 'F3', cleanup: [clickIn('Notes', 'Close (Esc)')] },
    { name: 'Link to Vault…', entry: 'Link to Vault…', on: 'Beta', key: 'Control+k', cleanup: [clickIn('Link to a vault', 'Cancel')] },
    { name: 'Add URL…', entry: 'Add URL…', on: 'Beta', key: 'u', cleanup: [clickIn('Add URL', 'Cancel')] },
    { name: 'Add Image…', entry: 'Add Image…', on: 'Beta', key: 'Alt+k', cleanup: [], chooser: true },
    { name: 'Icon', entry: 'Icon', on: 'Beta', key: 'i', cleanup: ['Escape'] },
    { name: 'Add Checkbox', entry: 'Add Checkbox', on: 'Beta', key: 'c', cleanup: ['F9'] },
    { name: 'Progress 0', entry: 'Progress 0 %', on: 'Beta', key: 'p', cleanup: ['F9'] },
    { name: 'Date Planning', entry: 'Date Planning', on: 'Beta', key: 'd', cleanup: [clickIn('Date Planning', 'Cancel')] },
    { name: 'Labels', entry: 'Labels', on: 'Beta', key: 't', cleanup: ['Escape'] },
    { name: 'Reset Position', entry: 'Reset Position', on: 'Beta', key: 'r', cleanup: [] },
    { name: 'Auto-align subtree', entry: 'Auto-align subtree', on: 'Alpha', key: 'a', cleanup: [] },
    { name: 'Delete', entry: 'Delete', on: 'Beta', key: 'Delete', cleanup: ['F9'] },
  ];
  for (const testCase of CONTEXT_CASES) {
    await compareWithKey(
      page,
      testCase,
      async (p) => {
        await nodeBox(p, testCase.on).click({ button: 'right' });
        const menu = p.getByRole('menu', { name: 'Node menu' });
        await menu.getByRole(testCase.entry.startsWith('Progress') ? 'menuitemradio' : 'menuitem', { name: testCase.entry }).click();
        await expect(menu).toHaveCount(0);
      },
      `the context entry ${testCase.entry}`,
    );
  }
});

test('keys pressed while a menu is open go to the menu, never to the map', async ({ page }, testInfo) => {
  await page.setViewportSize({ width: 1400, height: 900 });
  await mapOfThree(page, 'menukeys');
  const before = await mapView(page);

  // The context menu takes the focus; letters, Tab, Enter on no entry, Delete and Space stay in it.
  await nodeBox(page, 'Beta').click({ button: 'right' });
  const menu = page.getByRole('menu', { name: 'Node menu' });
  await expect(menu.getByText('Beta', { exact: true })).toBeVisible();
  await expect(menu.getByRole('menuitem', { name: 'Rename' })).toBeFocused();
  await attachScreenshot(page, testInfo, 'context-menu.png');
  for (const key of ['c', 'p', 'Tab', 'Delete', 'Backspace', 'F5', 'i']) await page.keyboard.press(key);
  await page.keyboard.press('ArrowDown');
  await expect(menu.getByRole('menuitem', { name: 'Add Child' })).toBeFocused();
  await page.keyboard.press('Escape');
  await expect(menu).toHaveCount(0);
  expect(await mapView(page)).toEqual(before);

  // The focus left the menu for the canvas: keys still stay away from the map while it is open.
  await nodeBox(page, 'Beta').click({ button: 'right' });
  await page.evaluate(() => (document.activeElement as HTMLElement | null)?.blur());
  for (const key of ['c', 'Delete', 'Tab']) await page.keyboard.press(key);
  await expect(menu).toBeVisible();
  await page.keyboard.press('Escape');
  await expect(menu).toHaveCount(0);
  expect(await mapView(page)).toEqual(before);

  // The export menu: arrows move between its entries, Escape closes it.
  await toolbarButton(page, 'Export').click();
  const exportMenu = page.locator('.mm-export-menu');
  await expect(exportMenu.getByRole('menuitem').first()).toBeFocused();
  await page.keyboard.press('ArrowDown');
  await expect(exportMenu.getByRole('menuitem').nth(1)).toBeFocused();
  for (const key of ['c', 'Delete', 'Tab']) await page.keyboard.press(key);
  await page.keyboard.press('Escape');
  await expect(exportMenu).toHaveCount(0);
  expect(await mapView(page)).toEqual(before);
});

test('the status bar counts shown and selected nodes and names the selected one', async ({ page }) => {
  await page.setViewportSize({ width: 1400, height: 900 });
  await mapOfThree(page, 'status');
  const bar = page.locator('.mm-statusbar');
  await expect(bar).toContainText('4 nodes');
  await expect(bar).toContainText('Selected: Beta');
  await expect(bar).toContainText('Tab=child · Enter=sibling · F2=rename');

  await selectNode(page, 'Alpha');
  await page.keyboard.press('Space');
  await expect(bar).toContainText('3 nodes');
  await expect(bar).toContainText('Selected: Alpha');
  await nodeBox(page, 'Beta').click({ modifiers: ['Control'] });
  await nodeBox(page, 'Alpha').click({ modifiers: ['Control'] });
  await expect(bar).toContainText('3 nodes · 2 selected');
  await page.keyboard.press('Escape');
  await expect(bar.locator('.mm-statusbar-counts')).toHaveText('3 nodes');
});

test('in both themes at 1400, 900 and 480 px no control overlaps another and the title keeps its width', async ({ page }, testInfo) => {
  await page.setViewportSize({ width: 1400, height: 900 });
  await mapOfThree(page, 'looks');
  await page.locator('.mm-title-input').fill('A rather long vault title that would not fit');

  for (const theme of ['dark', 'light'] as const) {
    if (theme === 'light') await toolbarButton(page, 'Theme').click();
    await expect(page.locator('html')).toHaveClass(theme === 'light' ? /light/ : /^(?!.*light)/);
    for (const width of [1400, 900]) {
      await page.setViewportSize({ width, height: 800 });
      await expect(page.locator('.mm-toolbar')).toBeVisible();
      await attachScreenshot(page, testInfo, `editor-${theme}-${width}.png`);
      expect(await overlappingControls(page, '.mm-toolbar'), `${theme} at ${width} px`).toEqual([]);
      const title = await page.locator('.mm-title-input').boundingBox();
      expect(title?.width, `title width, ${theme} at ${width} px`).toBe(220);
      // The toolbar colours come from the theme.
      const background = await page.locator('.mm-toolbar').evaluate((element) => getComputedStyle(element).backgroundColor);
      expect(background).toBe(theme === 'dark' ? 'rgb(15, 23, 42)' : 'rgb(255, 255, 255)');
    }
    await page.setViewportSize({ width: 480, height: 800 });
    await expect(page.locator('.mm-mobile-topbar')).toBeVisible();
    await expect(page.locator('.mm-title-input')).toHaveCount(0);
    await expect(page.locator('.mm-statusbar')).toHaveCount(0);
    await attachScreenshot(page, testInfo, `editor-${theme}-480.png`);
    expect(await overlappingControls(page, '.mm-mobile-topbar'), `${theme} top bar at 480 px`).toEqual([]);
    expect(await overlappingControls(page, '.mm-mobile-bottombar'), `${theme} bottom bar at 480 px`).toEqual([]);
    await page.setViewportSize({ width: 1400, height: 800 });
  }
  // Widening past 768 px brings the desktop toolbar back at once, title field and status bar included.
  await expect(page.locator('.mm-title-input')).toHaveValue('A rather long vault title that would not fit');
  await expect(page.locator('.mm-statusbar')).toBeVisible();

  // With the version history beside the editor at 900 px, the title still keeps its width.
  await page.setViewportSize({ width: 900, height: 800 });
  await toolbarButton(page, 'History').click();
  await expect(page.getByRole('complementary', { name: 'Version History' })).toBeVisible();
  await attachScreenshot(page, testInfo, 'editor-light-900-history.png');
  expect(await overlappingControls(page, '.mm-toolbar'), 'with the history open').toEqual([]);
  expect((await page.locator('.mm-title-input').boundingBox())?.width).toBe(220);
});
