import { ApiError, apiRequest, apiRequestBytes, getServerBase } from '../app/api/client';
import { asBufferView } from './encoding';

const OCTET_STREAM = 'application/octet-stream';

function contentTypeOf(headers: Record<string, string>): string {
  return headers['Content-Type'] ?? headers['content-type'] ?? OCTET_STREAM;
}

/** The given headers with the content type under one name only, so it is never sent twice. */
function withSingleContentType(headers: Record<string, string>, contentType: string): Record<string, string> {
  const out: Record<string, string> = {};
  for (const [name, value] of Object.entries(headers)) {
    if (name.toLowerCase() !== 'content-type') out[name] = value;
  }
  out['Content-Type'] = contentType;
  return out;
}

/**
 * Uploads bytes to the target the service handed out. A path beginning "/" is the service's
 * own upload endpoint (authenticated, through the API client); anything else is a presigned
 * storage address, which gets exactly the given headers and no token. Returns the storage
 * version id, or null when none was reported.
 */
export async function uploadPresigned(
  url: string,
  bytes: Uint8Array | Blob,
  headers: Record<string, string> = {},
): Promise<string | null> {
  // A Blob, not the bytes themselves: the browser hands a Blob to its network process as it is,
  // while a large typed-array body stalls the page for seconds after it was sent.
  const body = bytes instanceof Blob ? bytes : new Blob([asBufferView(bytes)]);
  if (url.startsWith('/')) {
    const answer = await apiRequest<{ version_id?: unknown } | undefined>(url, {
      method: 'POST',
      body,
      headers: withSingleContentType(headers, contentTypeOf(headers)),
    });
    return typeof answer?.version_id === 'string' ? answer.version_id : null;
  }
  const response = await fetch(url, { method: 'PUT', body, headers });
  if (!response.ok) {
    throw new ApiError(response.status, `Upload failed: ${response.status} ${response.statusText}`);
  }
  return response.headers.get('x-amz-version-id');
}

/**
 * Downloads bytes: service paths under "/api/" with the access token, public share files under
 * "/share/" from the service origin, and presigned storage addresses without a token.
 */
export async function downloadUrl(url: string): Promise<Uint8Array> {
  if (url.startsWith('/api/')) return apiRequestBytes(url, { method: 'GET' });
  const target = url.startsWith('/share/') ? `${getServerBase()}${url}` : url;
  const response = await fetch(target);
  if (!response.ok) {
    throw new ApiError(response.status, `Download failed: ${response.status} ${response.statusText}`);
  }
  return new Uint8Array(await response.arrayBuffer());
}
