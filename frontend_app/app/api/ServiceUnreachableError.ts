/**
 * A request that got no answer from the vault service (it is not running, or the network is
 * down). It is the platform's fetch failure in words a user understands: still a TypeError, as a
 * failed fetch is, with the platform's own error as its cause.
 */
export class ServiceUnreachableError extends TypeError {
  readonly origin: string;

  constructor(origin: string, cause: unknown) {
    super(`Cannot reach the vault service at ${origin} — is it running?`, { cause });
    this.name = 'ServiceUnreachableError';
    this.origin = origin;
  }
}

const isAbort = (failure: unknown) => (failure as { name?: unknown } | null)?.name === 'AbortError';

/**
 * `fetch` for the vault service at `origin`: a request that gets no answer fails with
 * `ServiceUnreachableError`; one the caller aborted fails as the platform reports it.
 */
export async function fetchFromService(origin: string, url: string, init: RequestInit): Promise<Response> {
  try {
    return await fetch(url, init);
  } catch (failure) {
    if (isAbort(failure)) throw failure;
    throw new ServiceUnreachableError(origin, failure);
  }
}
