// @vitest-environment jsdom
import { describe, expect, it, vi } from 'vitest';
import { onDemandModule } from './onDemandModule';
import { ServiceUnreachableError } from './ServiceUnreachableError';

describe('onDemandModule', () => {
  it('fetches once for every caller, the prefetch included', async () => {
    const fetchModule = vi.fn(async () => ({ answer: 42 }));
    const code = onDemandModule(fetchModule);
    code.prefetch();
    const [first, second] = await Promise.all([code.load(), code.load()]);
    expect(first).toBe(second);
    expect(fetchModule).toHaveBeenCalledTimes(1);
  });

  it('names the unreachable service for a fetch without answer, and tries again on the next call', async () => {
    const fetchModule = vi
      .fn<() => Promise<string>>()
      .mockRejectedValueOnce(new TypeError('Failed to fetch dynamically imported module'))
      .mockResolvedValueOnce('module');
    const code = onDemandModule(fetchModule);
    code.prefetch();
    const failure = await code.load().catch((error: unknown) => error);
    expect(failure).toBeInstanceOf(ServiceUnreachableError);
    expect((failure as Error).message).toBe(`Cannot reach the vault service at ${window.location.origin} — is it running?`);
    await expect(code.load()).resolves.toBe('module');
    expect(fetchModule).toHaveBeenCalledTimes(2);
  });

  it('passes other failures on as they are', async () => {
    const broken = new SyntaxError('Unexpected token');
    await expect(onDemandModule(() => Promise.reject(broken)).load()).rejects.toBe(broken);
  });
});
