import { useCallback, useEffect, useRef, useState } from 'react';
import type { MapLayout } from '../../editor/core/layout';
import { renderHiResPicture } from '../../pictures/pictureCanvas';
import { hiResKey, hiResLongSide, THUMBNAIL_LONG_SIDE } from '../../pictures/pictureGeometry';

const ratio = () => (typeof window === 'undefined' ? 1 : window.devicePixelRatio);

/**
 * Sharper renderings of node pictures shown larger than their thumbnail, made once per file and
 * display size from the decrypted full-size file, and released with the editor.
 */
export function useHiResPictures(layout: MapLayout, previewAddresses: ReadonlyMap<string, string>) {
  const [renderings, setRenderings] = useState<ReadonlyMap<string, string>>(() => new Map());
  const pending = useRef(new Set<string>());
  const failed = useRef(new Set<string>());
  const made = useRef(renderings);
  made.current = renderings;

  useEffect(() => {
    for (const box of layout.values()) {
      const picture = box.parts.image;
      const id = picture?.attachment_id;
      if (!picture || !id || Math.max(picture.w, picture.h) <= THUMBNAIL_LONG_SIDE) continue;
      const source = previewAddresses.get(id);
      const key = hiResKey(id, picture.w, picture.h, ratio());
      if (!source || made.current.has(key) || pending.current.has(key) || failed.current.has(key)) continue;
      pending.current.add(key);
      fetch(source)
        .then((answer) => answer.blob())
        .then((blob) => renderHiResPicture(blob, hiResLongSide(key)))
        .then((address) => setRenderings((current) => new Map(current).set(key, address)))
        .catch(() => failed.current.add(key))
        .finally(() => pending.current.delete(key));
    }
  }, [layout, previewAddresses]);

  useEffect(() => () => {
    for (const address of made.current.values()) URL.revokeObjectURL(address);
  }, []);

  return useCallback(
    (attachmentId: string | null | undefined, width: number, height: number) =>
      attachmentId ? renderings.get(hiResKey(attachmentId, width, height, ratio())) : undefined,
    [renderings],
  );
}
