import { serviceOrigin } from './client';
import { ServiceUnreachableError } from './ServiceUnreachableError';

/**
 * Code the page fetches when it is first needed, once: `load()` gives the same module to every
 * caller. A fetch that got no answer (browsers report a failed module load as a TypeError) fails
 * as a request to the service does, with `ServiceUnreachableError`, and the next call tries again.
 */
export function onDemandModule<T>(fetchModule: () => Promise<T>): { load: () => Promise<T>; prefetch: () => void } {
  let pending: Promise<T> | null = null;
  const load = () => {
    pending ??= fetchModule().catch((failure: unknown) => {
      pending = null;
      throw failure instanceof TypeError ? new ServiceUnreachableError(serviceOrigin(), failure) : failure;
    });
    return pending;
  };
  return {
    load,
    // The failure, if any, is reported by the `load` that needs the module.
    prefetch: () => void load().catch(() => undefined),
  };
}
