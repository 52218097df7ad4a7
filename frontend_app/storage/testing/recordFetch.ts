import { vi } from 'vitest';

export interface RecordedRequest {
  url: string;
  method: string;
  headers: Headers;
  /** The body as sent: text for JSON, bytes for raw bodies, undefined without one. */
  body: unknown;
}

export type StubAnswer = { status?: number; statusText?: string; json?: unknown; bytes?: Uint8Array; text?: string };

/**
 * Replaces fetch with a recorder. `answer` picks the reply per request (default: 200 with `{}`);
 * every request is kept in order, its JSON body parsed back for easy comparison.
 */
export function recordFetch(answer: (request: RecordedRequest) => StubAnswer | Promise<StubAnswer> = () => ({})) {
  const requests: RecordedRequest[] = [];
  vi.stubGlobal(
    'fetch',
    vi.fn(async (url: string, init: RequestInit = {}) => {
      const headers = new Headers(init.headers);
      const raw = init.body;
      const body =
        typeof raw === 'string' && headers.get('Content-Type') === 'application/json' ? JSON.parse(raw) : raw ?? undefined;
      const request = { url, method: init.method ?? 'GET', headers, body };
      requests.push(request);
      const reply = await answer(request);
      const payload = reply.bytes ?? reply.text ?? (reply.status === 204 ? null : JSON.stringify(reply.json ?? {}));
      return new Response(payload as BodyInit | null, { status: reply.status ?? 200, statusText: reply.statusText ?? '' });
    }),
  );
  return requests;
}
