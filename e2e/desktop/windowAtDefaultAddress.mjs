// A desktop window for checks whose page signs in against the build's default service
// address: the service runs at that address (the stand-in's port 8787) beside the window.
import { after, before } from 'node:test';

import { launchDesktop, startServiceAtDefaultAddress } from './harness.mjs';
import { pageSteps } from './pageSteps.mjs';

/**
 * Starts the service and one window before the file's checks and stops both after them.
 * The answer's `desktop`, `service` and `steps` are set once the checks run.
 */
export function windowWithServiceAtDefaultAddress() {
  const session = { desktop: undefined, service: undefined, steps: undefined };
  before(async () => {
    session.service = await startServiceAtDefaultAddress();
    session.desktop = await launchDesktop();
    session.steps = pageSteps(session.desktop);
  });
  after(async () => {
    try {
      await session.desktop?.close();
    } finally {
      await session.service?.stop();
    }
  });
  return session;
}
