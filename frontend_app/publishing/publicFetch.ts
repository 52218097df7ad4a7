import { getServerBase } from '../app/api/serverBase';
import { PUBLICATION_FORMAT, type PublicationPayload, type PublicPublication, type PublicBranding } from './publicationTypes';

export class PublicFetchError extends Error {
  constructor(readonly status: number) {
    super(`Failed to load published map: ${status}`);
    this.name = 'PublicFetchError';
  }
}

/** An address from the service: absolute ones unchanged, paths under the service base. */
export function publicAddress(address: string): string {
  return address.startsWith('http') ? address : `${getServerBase()}${address}`;
}

async function fetchJson(address: string): Promise<unknown> {
  const response = await fetch(address, { credentials: 'omit' });
  if (!response.ok) throw new PublicFetchError(response.status);
  return response.json();
}

export async function fetchPublication(publishId: string): Promise<PublicPublication> {
  return (await fetchJson(`${getServerBase()}/publish/${encodeURIComponent(publishId)}`)) as PublicPublication;
}

export function fetchPublicationPayload(address: string): Promise<unknown> {
  return fetchJson(publicAddress(address));
}

const isObject = (value: unknown): value is Record<string, unknown> =>
  typeof value === 'object' && value !== null && !Array.isArray(value);

export function validatePublicationPayload(value: unknown): PublicationPayload | null {
  if (!isObject(value) || value.format !== PUBLICATION_FORMAT) return null;
  const tree = value.tree;
  if (!isObject(tree) || !isObject(tree.root)) return null;
  return {
    format: PUBLICATION_FORMAT,
    title: typeof value.title === 'string' ? value.title : 'Untitled map',
    exported_at: typeof value.exported_at === 'string' ? value.exported_at : '',
    tree: tree as unknown as PublicationPayload['tree'],
    attachments: Array.isArray(value.attachments) ? (value.attachments as PublicationPayload['attachments']) : [],
  };
}

/** The branding to show: the service's own, else the older on/off switch. */
export function effectiveBranding(publication: Pick<PublicPublication, 'branding' | 'show_branding'>): PublicBranding {
  if (publication.branding) return publication.branding;
  return { mode: publication.show_branding === false ? 'none' : 'quorrelstead', tagline: null, logo_url: null };
}
