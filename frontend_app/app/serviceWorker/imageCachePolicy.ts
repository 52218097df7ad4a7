/**
 * The worker's picture cache keeps only answers that are pictures. A missing picture is answered
 * with the app's HTML page (status 200); kept as a picture, that page would stand in for it for
 * a month. Workbox copies this function's source into the worker, so it must not refer to
 * anything outside itself.
 */
export const keepPicturesOnly = {
  cacheWillUpdate: async ({ response }: { response: Response }): Promise<Response | null> =>
    response.status === 200 && /^image\//i.test(response.headers.get('content-type') ?? '') ? response : null,
};
