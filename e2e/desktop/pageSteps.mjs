// What a user does in the desktop window's page, done through the page's own scripts:
// moving between routes, typing into fields, pressing buttons, registering, creating a vault.
import { waitFor } from './harness.mjs';

// Argon2id runs on the page's thread: registration and unlocking take seconds on a busy machine.
export const KEY_WORK_MS = 90_000;

/** The steps, bound to one window from `launchDesktop`. */
export function pageSteps(desktop) {
  const steps = {
    /** Moves the page's router to `route` without reloading, as a link would. */
    goTo: (route) =>
      desktop.evaluate(`history.pushState(null, '', ${JSON.stringify(route)}); dispatchEvent(new PopStateEvent('popstate'));`),
    pathname: () => desktop.evaluate('return location.pathname;'),
    exists: (selector) => desktop.evaluate(`return !!document.querySelector(${JSON.stringify(selector)});`),

    /** Types into a controlled field the way the page sees a user do it: the native setter, then an input event. */
    fill: (selector, value) =>
      desktop.evaluate(`
        const field = document.querySelector(${JSON.stringify(selector)});
        Object.getOwnPropertyDescriptor(HTMLInputElement.prototype, 'value').set.call(field, ${JSON.stringify(value)});
        field.dispatchEvent(new Event('input', { bubbles: true }));`),

    /** Clicks the button labelled `label` once it is there and enabled. */
    async press(label) {
      const find = `[...document.querySelectorAll('button')].find((b) => b.textContent.trim() === ${JSON.stringify(label)})`;
      await waitFor(() => desktop.evaluate(`const b = ${find}; return !!b && !b.disabled;`), { what: `the "${label}" button` });
      await desktop.evaluate(`${find}.click();`);
    },

    /** Waits until the page shows `route`. */
    reach: (route, what, timeoutMs) => waitFor(async () => (await steps.pathname()) === route, { what, timeoutMs }),

    /** From the start of the program: registers a new account and waits for its vault list. */
    async registerAndReachVaults(username, password) {
      // Every start redirects to the sign-in page on its own; moving on before that redirect lands would be undone by it.
      await steps.reach('/login', 'the sign-in page', 60_000);
      await steps.goTo('/register');
      await waitFor(() => steps.exists('input[placeholder="min. 12 characters"]'), { what: 'the registration form' });
      await steps.fill('input[placeholder="your_username"]', username);
      await steps.fill('input[placeholder="min. 12 characters"]', password);
      await steps.fill('input[placeholder="••••••••••••"]', password);
      await desktop.evaluate(`document.querySelector('input[type="checkbox"]').click();`);
      await steps.press('Create account');
      await steps.reach('/vaults', 'the vault list after registering', KEY_WORK_MS);
    },

    /** On an empty vault list: creates the first vault and waits for its map. */
    async createFirstVault(name) {
      await steps.press('Create your first vault');
      await waitFor(() => steps.exists('input[placeholder="Vault name..."]'), { what: 'the new vault form' });
      await steps.fill('input[placeholder="Vault name..."]', name);
      await steps.press('Create');
      await waitFor(() => steps.exists('[data-node="root"]'), { what: 'the new map', timeoutMs: 60_000 });
    },
  };
  return steps;
}
