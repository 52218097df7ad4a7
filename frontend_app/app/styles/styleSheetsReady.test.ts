// @vitest-environment jsdom
import { afterEach, describe, expect, it } from 'vitest';
import { styleSheetsReady } from './styleSheetsReady';

afterEach(() => document.head.replaceChildren());

function linkedSheet(): HTMLLinkElement {
  const link = document.createElement('link');
  link.rel = 'stylesheet';
  link.href = '/assets/index.css';
  document.head.append(link);
  return link;
}

describe('waiting for the linked style sheets', () => {
  it('resolves only once every pending sheet has loaded or failed', async () => {
    const [loads, fails] = [linkedSheet(), linkedSheet()];
    let ready = false;
    const waiting = styleSheetsReady().then(() => (ready = true));
    loads.dispatchEvent(new Event('load'));
    await Promise.resolve();
    expect(ready).toBe(false);
    fails.dispatchEvent(new Event('error'));
    await waiting;
    expect(ready).toBe(true);
  });

  it('resolves at once without linked sheets', async () => {
    await expect(styleSheetsReady()).resolves.toBeUndefined();
  });
});
