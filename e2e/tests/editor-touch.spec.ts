import type { CDPSession, Page } from '@playwright/test';
import { expect, test } from '../fixtures/service';
import { registerNewAccount } from '../fixtures/account';
import { addNode } from '../fixtures/mapEditing';
import { createFirstVault } from '../fixtures/vault';

// A phone-sized window with a touch screen: the editor takes its touch layout.
test.use({ viewport: { width: 390, height: 800 }, hasTouch: true });
test.describe.configure({ timeout: 180_000 });

const nodeNamed = (page: Page, text: string) => page.locator('[data-node]', { hasText: text });
const selectedNode = (page: Page) => page.locator('[data-node].mm-selected');
// On a phone a node's text is edited in the edit sheet.
const renameField = (page: Page) => page.locator('.mm-edit-sheet-field');

async function centreOf(page: Page, text: string): Promise<{ x: number; y: number }> {
  const box = await nodeNamed(page, text).locator('.mm-node-box').first().boundingBox();
  if (!box) throw new Error(`${text} is not drawn`);
  return { x: box.x + box.width / 2, y: box.y + box.height / 2 };
}

/** Touches go in through the browser's input pipeline, as a finger's would. */
function finger(cdp: CDPSession) {
  return {
    down: (at: { x: number; y: number }) => cdp.send('Input.dispatchTouchEvent', { type: 'touchStart', touchPoints: [at] }),
    up: () => cdp.send('Input.dispatchTouchEvent', { type: 'touchEnd', touchPoints: [] }),
  };
}

async function mapWithTwoChildren(page: Page): Promise<void> {
  await registerNewAccount(page, 'touch', 'correct horse battery staple');
  await createFirstVault(page, 'Fingers');
  await addNode(page, 'Tab', 'Held');
  await addNode(page, 'Enter', 'Tapped');
  await expect(selectedNode(page)).toContainText('Tapped');
}

test('holding a finger on a node selects it; two quick taps rename it', async ({ page }) => {
  await mapWithTwoChildren(page);
  const touch = finger(await page.context().newCDPSession(page));

  await touch.down(await centreOf(page, 'Held'));
  // The hold selects while the finger still rests on the node.
  await expect(selectedNode(page)).toContainText('Held');
  await touch.up();
  await expect(renameField(page)).toHaveCount(0);
  // The hold also opens the node's properties; close them to reach the map again.
  const properties = page.getByRole('dialog', { name: 'Node properties' });
  await expect(properties).toContainText('Held');
  await properties.getByRole('button', { name: 'Close' }).click();
  await expect(properties).toHaveCount(0);

  // Phone browsers need not turn two taps into a double click (Chromium here does): drop it, so
  // the rename below comes from the taps alone.
  await page.evaluate(() => window.addEventListener('dblclick', (event) => event.stopPropagation(), { capture: true }));
  const tapped = await centreOf(page, 'Tapped');
  for (let tap = 0; tap < 2; tap += 1) {
    await touch.down(tapped);
    await touch.up();
  }
  await expect(renameField(page)).toBeFocused();
  await expect(renameField(page)).toHaveValue('Tapped');
  await expect(selectedNode(page)).toContainText('Tapped');
  await renameField(page).fill('Renamed by taps');
  await renameField(page).press('Enter');
  await expect(nodeNamed(page, 'Renamed by taps')).toHaveCount(1);
});
