import type { Page } from '@playwright/test';
import { expect, test } from '../fixtures/service';
import { registerNewAccount } from '../fixtures/account';
import { attachScreenshot, expectInsideWindow, mapView, nodeBox, nodeNamed } from '../fixtures/editorChrome';
import { waitForAllSaved } from '../fixtures/mapEditing';
import { expectStatusShown, recordStatusTexts } from '../fixtures/statusLog';
import { createFirstVault } from '../fixtures/vault';

// A phone: 390 × 844 with a touch screen.
test.use({ viewport: { width: 390, height: 844 }, hasTouch: true, isMobile: true });
test.describe.configure({ timeout: 240_000 });

const bottomBar = (page: Page) => page.locator('.mm-mobile-bottombar');
const barButton = (page: Page, caption: string) => bottomBar(page).getByRole('button', { name: caption, exact: true });
const editSheet = (page: Page) => page.getByRole('dialog', { name: 'Edit node text' });
const properties = (page: Page) => page.getByRole('dialog', { name: 'Node properties' });

/** Adds a child of the selected node with "Add" and names it in the edit sheet. */
async function addChild(page: Page, text: string): Promise<void> {
  await barButton(page, 'Add').tap();
  const field = editSheet(page).getByPlaceholder('Node text…');
  await field.fill(text);
  await editSheet(page).getByRole('button', { name: 'Save' }).tap();
  await expect(editSheet(page)).toHaveCount(0);
  await expect(nodeNamed(page, text)).toBeVisible();
}

test('on a phone: add a child, rename it in the edit sheet, colour it from the properties, delete it after confirming', async ({ page }, testInfo) => {
  await registerNewAccount(page, 'phone', 'correct horse battery staple');
  await createFirstVault(page, 'Pocket');
  await expect(page.locator('.mm-mobile-topbar')).toContainText('Pocket');
  await expect(page.locator('.mm-toolbar')).toHaveCount(0);
  await expect(page.locator('.mm-statusbar')).toHaveCount(0);
  // The root cannot be deleted or get a voice note.
  await expect(barButton(page, 'Delete')).toBeDisabled();
  await expect(barButton(page, 'Record')).toBeDisabled();
  // The bar's is the only record entry on a phone.
  await expect(page.getByRole('button', { name: /^Record/ })).toHaveCount(1);

  await addChild(page, 'Errand');
  await expect(page.locator('[data-node].mm-selected')).toContainText('Errand');

  // Rename in the edit sheet: it opens with the text selected; a tap on the overlay keeps the typing.
  await barButton(page, 'Props').tap();
  await properties(page).getByRole('region', { name: 'Content' }).getByRole('button', { name: 'Edit text' }).tap();
  await expect(properties(page)).toHaveCount(0);
  const field = editSheet(page).getByPlaceholder('Node text…');
  await expect(field).toBeFocused();
  await expect(field).toHaveValue('Errand');
  expect(await field.evaluate((area: HTMLTextAreaElement) => area.value.slice(area.selectionStart, area.selectionEnd))).toBe('Errand');
  await attachScreenshot(page, testInfo, 'phone-edit-sheet.png');
  await page.keyboard.type('Groceries');
  await page.mouse.click(195, 80);
  await expect(editSheet(page)).toHaveCount(0);
  await expect(nodeNamed(page, 'Groceries')).toBeVisible();

  // Colour from the properties sheet, and the swatch is marked.
  await barButton(page, 'Props').tap();
  await expect(barButton(page, 'Props')).toHaveAttribute('aria-pressed', 'true');
  const content = properties(page).getByRole('region', { name: 'Content' });
  await content.getByRole('button', { name: 'Colour #ef4444' }).tap();
  await expect(nodeBox(page, 'Groceries')).toHaveAttribute('fill', '#ef4444');
  await expect(content.getByRole('button', { name: 'Colour #ef4444' })).toHaveAttribute('aria-pressed', 'true');
  await attachScreenshot(page, testInfo, 'phone-properties-content.png');
  // The second page: its dot scrolls there; the checkbox button ticks the node.
  await properties(page).getByRole('tab', { name: 'More' }).tap();
  await expect(properties(page).getByRole('tab', { name: 'More' })).toHaveAttribute('aria-selected', 'true');
  const more = properties(page).getByRole('region', { name: 'More' });
  // The first tap gives the node an empty box, the second ticks it.
  await more.getByRole('button', { name: 'Unchecked', exact: true }).tap();
  await expect(nodeNamed(page, 'Groceries').locator('.mm-checkbox-g')).toHaveCount(1);
  await more.getByRole('button', { name: 'Unchecked', exact: true }).tap();
  await expect(more.getByRole('button', { name: 'Checked', exact: true })).toBeVisible();
  await attachScreenshot(page, testInfo, 'phone-properties-more.png');
  await properties(page).getByRole('button', { name: 'Close' }).first().tap();
  await expect(properties(page)).toHaveCount(0);

  // A file chosen in the Attach Files sheet is sealed onto the node, with no second chooser.
  await barButton(page, 'Props').tap();
  await properties(page).getByRole('button', { name: 'Files' }).tap();
  const statusTexts = await recordStatusTexts(page);
  const chooser = page.waitForEvent('filechooser');
  await page.getByRole('dialog', { name: 'Attach files' }).getByRole('button', { name: /Browse Files/ }).tap();
  await (await chooser).setFiles({ name: 'list.txt', mimeType: 'text/plain', buffer: Buffer.from('milk, bread') });
  await expect(page.getByRole('dialog', { name: 'Attach files' })).toHaveCount(0);
  await expect(nodeNamed(page, 'Groceries').locator('.mm-attachment-indicator')).toHaveCount(1);
  await expectStatusShown(statusTexts, '1 encrypted file attached');
  // The notes window fills the phone's screen, none of it off the edges.
  await page.keyboard.press('F3');
  const notes = page.getByRole('dialog', { name: 'Notes' });
  await expectInsideWindow(page, notes, 'the notes window on a phone');
  await attachScreenshot(page, testInfo, 'phone-notes.png');
  await notes.getByRole('button', { name: 'Close (Esc)' }).tap();
  await expect(notes).toHaveCount(0);

  // Delete only arms the confirmation; Cancel disarms; Confirm deletes.
  await barButton(page, 'Delete').tap();
  await expect(barButton(page, 'Delete')).toHaveCount(0);
  await barButton(page, 'Cancel').tap();
  await expect(nodeNamed(page, 'Groceries')).toBeVisible();
  await barButton(page, 'Delete').tap();
  await expect(barButton(page, 'Confirm')).toHaveAttribute('title', 'Confirm delete');
  await attachScreenshot(page, testInfo, 'phone-delete-confirmation.png');
  await barButton(page, 'Confirm').tap();
  await expect(nodeNamed(page, 'Groceries')).toHaveCount(0);
  await expect(barButton(page, 'Delete')).toBeVisible();
  await waitForAllSaved(page).catch(() => undefined);
});

test('on a phone, keys typed while a sheet is open go to the sheet, never to the map', async ({ page }, testInfo) => {
  await registerNewAccount(page, 'sheet', 'correct horse battery staple');
  await createFirstVault(page, 'Sheets');
  await addChild(page, 'Kept');
  // The top bar's theme switch names the theme it turns to.
  await page.locator('.mm-mobile-topbar').getByRole('button', { name: 'Light mode' }).tap();
  await expect(page.locator('html')).toHaveClass(/light/);
  await expect(page.locator('.mm-mobile-topbar').getByRole('button', { name: 'Dark mode' })).toBeVisible();
  const before = await mapView(page);

  await barButton(page, 'Props').tap();
  await expect(properties(page)).toBeVisible();
  await attachScreenshot(page, testInfo, 'phone-light-properties.png');
  for (const key of ['c', 'p', 'Enter', 'Space', 'Delete', 'Backspace', 'F2', 'Tab']) await page.keyboard.press(key);
  await expect(properties(page)).toBeVisible();
  // Labels view: the field takes the focus and typing goes into it; Escape goes back.
  await properties(page).getByRole('button', { name: 'Labels' }).first().tap();
  const label = properties(page).getByPlaceholder('Add label…');
  await expect(label).toBeFocused();
  await page.keyboard.type('urgent');
  await page.keyboard.press('Enter');
  await expect(properties(page).getByRole('list', { name: 'Node labels' })).toContainText('urgent');
  await label.press('Escape');
  await expect(properties(page).getByText('COLOR').first()).toBeVisible();
  await properties(page).getByRole('button', { name: 'Close' }).first().tap();

  // Attach files sheet: Escape closes it; the other keys do nothing to the map.
  await barButton(page, 'Props').tap();
  await properties(page).getByRole('button', { name: 'Files' }).tap();
  const upload = page.getByRole('dialog', { name: 'Attach files' });
  await expect(upload).toContainText('Files are encrypted before upload');
  await attachScreenshot(page, testInfo, 'phone-light-upload.png');
  for (const key of ['c', 'Delete', 'Tab']) await page.keyboard.press(key);
  await page.keyboard.press('Escape');
  await expect(upload).toHaveCount(0);

  // The edit sheet keeps Enter, Escape and letters to itself.
  await barButton(page, 'Props').tap();
  await properties(page).getByRole('region', { name: 'Content' }).getByRole('button', { name: 'Edit text' }).tap();
  await page.keyboard.press('Escape');
  await expect(editSheet(page)).toHaveCount(0);

  const after = await mapView(page);
  const withoutLabel = (text: string) => text.replace('urgent', '');
  expect({ ...after, selected: withoutLabel(after.selected), texts: after.texts.map(withoutLabel).sort() }).toEqual(before);
});
