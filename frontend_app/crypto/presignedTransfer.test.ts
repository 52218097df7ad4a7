// @vitest-environment jsdom
import { afterEach, beforeEach, describe, expect, it, vi } from 'vitest';
import { ApiError } from '../app/api/client';
import { useAuthStore } from '../app/stores/authStore';
import { downloadUrl, uploadPresigned } from './presignedTransfer';

type Answer = { status: number; body?: BodyInit | null; statusText?: string; headers?: Record<string, string> };

/** Stubs fetch with answers given in order and records every request. */
function stubFetch(...answers: Answer[]) {
  const calls: { url: string; method: string; headers: Headers; body: unknown }[] = [];
  vi.stubGlobal(
    'fetch',
    vi.fn(async (url: string, init: RequestInit = {}) => {
      calls.push({ url: String(url), method: init.method ?? 'GET', headers: new Headers(init.headers), body: init.body });
      const answer = answers.shift();
      if (!answer) throw new Error(`unexpected request to ${url}`);
      return new Response(answer.body ?? null, {
        status: answer.status,
        statusText: answer.statusText ?? '',
        headers: answer.headers,
      });
    }),
  );
  return calls;
}

async function failure(call: Promise<unknown>): Promise<ApiError> {
  return call.then(
    () => {
      throw new Error('expected the call to fail');
    },
    (e: ApiError) => e,
  );
}

const setDesktop = (on: boolean) => {
  const global = window as unknown as Record<string, unknown>;
  if (on) global.__QUORRELSTEAD_IPC__ = { invoke: () => Promise.resolve() };
  else delete global.__QUORRELSTEAD_IPC__;
};

beforeEach(() => {
  useAuthStore.getState().setTokens('access-1', null, 'alice');
});

afterEach(() => {
  vi.unstubAllGlobals();
  setDesktop(false);
  localStorage.clear();
});

describe('uploadPresigned', () => {
  it('PUTs a copy of exactly the viewed bytes to a storage address, with the given headers and no token', async () => {
    const calls = stubFetch({ status: 200, headers: { 'X-Amz-Version-Id': 'v-17' } });
    const buffer = Uint8Array.from([9, 1, 2, 3, 9]);
    const view = buffer.subarray(1, 4);
    const version = await uploadPresigned('https://storage.example/b/o?sig=1', view, { 'x-amz-meta-a': '1' });
    expect(version).toBe('v-17');
    expect(calls[0]).toMatchObject({ url: 'https://storage.example/b/o?sig=1', method: 'PUT' });
    expect(calls[0]!.headers.get('authorization')).toBeNull();
    expect(calls[0]!.headers.get('x-amz-meta-a')).toBe('1');
    // Sent as a Blob of its own: a snapshot of the viewed bytes only.
    const sent = calls[0]!.body as Blob;
    expect(sent).toBeInstanceOf(Blob);
    buffer.fill(0);
    expect([...new Uint8Array(await sent.arrayBuffer())]).toEqual([1, 2, 3]);
  });

  it('gives null when the storage reports no version', async () => {
    stubFetch({ status: 204 });
    expect(await uploadPresigned('https://storage.example/o', new Uint8Array(1))).toBeNull();
  });

  it('fails with the status and its text when the storage refuses', async () => {
    stubFetch({ status: 403, statusText: 'Forbidden' });
    const error = await failure(uploadPresigned('https://storage.example/o', new Uint8Array(1)));
    expect(error).toBeInstanceOf(ApiError);
    expect(error.status).toBe(403);
    expect(error.message).toBe('Upload failed: 403 Forbidden');
  });

  it.each([
    ['a Content-Type header', { 'Content-Type': 'image/webp' }, 'image/webp'],
    ['a lower-case content-type header', { 'content-type': 'image/png' }, 'image/png'],
    ['no content type', {}, 'application/octet-stream'],
  ])('POSTs to a service path with the token and %s', async (_case, headers, contentType) => {
    const calls = stubFetch({ status: 200, body: JSON.stringify({ version_id: 'v-2' }) });
    expect(await uploadPresigned('/api/mindmaps/a/blob', Uint8Array.from([5]), headers)).toBe('v-2');
    expect(calls[0]).toMatchObject({ method: 'POST' });
    expect(calls[0]!.url.endsWith('/api/mindmaps/a/blob')).toBe(true);
    expect(calls[0]!.headers.get('authorization')).toBe('Bearer access-1');
    expect(calls[0]!.headers.get('content-type')).toBe(contentType);
  });

  it('gives null when the service answer has no version_id', async () => {
    stubFetch({ status: 200, body: '{}' });
    expect(await uploadPresigned('/api/upload', new Uint8Array(1))).toBeNull();
  });
});

describe('downloadUrl', () => {
  it('fetches a service path through the API client with the token', async () => {
    const calls = stubFetch({ status: 200, body: Uint8Array.from([7, 8]) });
    expect([...(await downloadUrl('/api/mindmaps/a/blob'))]).toEqual([7, 8]);
    expect(calls[0]!.headers.get('authorization')).toBe('Bearer access-1');
  });

  it('fetches a public share file from the service origin without a token', async () => {
    setDesktop(true);
    localStorage.setItem('quorrelstead-server-url', 'https://vault.example');
    const calls = stubFetch({ status: 200, body: Uint8Array.from([1]) });
    await downloadUrl('/share/abc/files/1');
    expect(calls[0]!.url).toBe('https://vault.example/share/abc/files/1');
    expect(calls[0]!.headers.get('authorization')).toBeNull();
  });

  it('fetches a public share file from its own origin when the service base is empty', async () => {
    const calls = stubFetch({ status: 200, body: Uint8Array.from([1]) });
    await downloadUrl('/share/abc/files/1');
    expect(calls[0]!.url).toBe('/share/abc/files/1');
  });

  it('fetches a storage address without a token', async () => {
    const calls = stubFetch({ status: 200, body: Uint8Array.from([4, 2]) });
    expect([...(await downloadUrl('https://storage.example/o?sig=2'))]).toEqual([4, 2]);
    expect(calls[0]!.headers.get('authorization')).toBeNull();
  });

  it.each(['https://storage.example/o', '/share/abc/files/1'])('fails with the status and its text for %s', async (url) => {
    stubFetch({ status: 404, statusText: 'Not Found' });
    const error = await failure(downloadUrl(url));
    expect(error).toBeInstanceOf(ApiError);
    expect(error.status).toBe(404);
    expect(error.message).toBe('Download failed: 404 Not Found');
  });
});
