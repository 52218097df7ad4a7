// @vitest-environment jsdom
import { afterEach, describe, expect, it } from 'vitest';
import { isBotCheckOn, loadTurnstile } from './turnstileScript';

type TestWindow = Window & { turnstile?: unknown; __turnstileScriptPromise?: Promise<void> };
const win = window as TestWindow;
const scripts = () => [...document.querySelectorAll<HTMLScriptElement>('script[data-turnstile-script="true"]')];

afterEach(() => {
  delete win.turnstile;
  delete win.__turnstileScriptPromise;
  for (const script of scripts()) script.remove();
});

describe('loadTurnstile', () => {
  it('completes at once when the widget interface is already there', async () => {
    win.turnstile = { render: () => 'w', remove: () => undefined };
    await loadTurnstile();
    expect(scripts()).toHaveLength(0);
  });

  it('adds one explicit-render script that every caller shares', async () => {
    const first = loadTurnstile();
    const second = loadTurnstile();
    expect(second).toBe(first);
    const [script, ...others] = scripts();
    expect(others).toHaveLength(0);
    expect(script!.src).toBe('https://challenges.cloudflare.com/turnstile/v0/api.js?render=explicit');
    expect([script!.async, script!.defer]).toEqual([true, true]);
    script!.dispatchEvent(new Event('load'));
    await expect(first).resolves.toBeUndefined();
  });

  it('a failed load removes the script and the next call tries again', async () => {
    const failing = loadTurnstile();
    scripts()[0]!.dispatchEvent(new Event('error'));
    await expect(failing).rejects.toThrow('Failed to load Turnstile.');
    expect(scripts()).toHaveLength(0);
    expect(win.__turnstileScriptPromise).toBeUndefined();
    void loadTurnstile().catch(() => undefined);
    expect(scripts()).toHaveLength(1);
  });
});

it('the bot check is off without a site key, as in this build', () => {
  expect(isBotCheckOn()).toBe(false);
});
