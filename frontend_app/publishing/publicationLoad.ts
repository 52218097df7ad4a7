import { fetchPublication, fetchPublicationPayload } from './publicFetch';
import type { PublicPublication } from './publicationTypes';

/** A publication record and its payload as read, not yet checked. */
export interface LoadedPublication {
  publication: PublicPublication;
  raw: unknown;
}

async function loadPublication(publishId: string): Promise<LoadedPublication> {
  const publication = await fetchPublication(publishId);
  return { publication, raw: await fetchPublicationPayload(publication.download_url) };
}

let early: { publishId: string; load: Promise<LoadedPublication> } | null = null;

/** Starts fetching a publication while the page's own code is still arriving. */
export function startPublicationLoad(publishId: string): void {
  const load = loadPublication(publishId);
  // Whoever takes the load over sees the failure; until then it is not an unhandled one.
  load.catch(() => undefined);
  early = { publishId, load };
}

/** The early load of this publication, handed over once; any later call fetches afresh. */
export function takePublicationLoad(publishId: string): Promise<LoadedPublication> {
  if (early?.publishId === publishId) {
    const { load } = early;
    early = null;
    return load;
  }
  return loadPublication(publishId);
}
