export type PreviewKind = 'image' | 'pdf' | 'audio' | 'unsupported';

const AUDIO_TYPES: Record<string, string> = {
  webm: 'audio/webm',
  m4a: 'audio/mp4',
  mp3: 'audio/mpeg',
  ogg: 'audio/ogg',
  wav: 'audio/wav',
  aac: 'audio/aac',
  flac: 'audio/flac',
  opus: 'audio/ogg',
};

const extensionOf = (name: string) => {
  const dot = name.lastIndexOf('.');
  return dot >= 0 ? name.slice(dot + 1).toLowerCase() : '';
};

/** How the preview window shows a file, from its type and name. */
export function previewKindOf(contentType: string, name: string): PreviewKind {
  const type = (contentType ?? '').toLowerCase();
  if (type.startsWith('image/')) return 'image';
  if (type === 'application/pdf' || extensionOf(name) === 'pdf') return 'pdf';
  if (type.startsWith('audio/') || extensionOf(name) in AUDIO_TYPES) return 'audio';
  return 'unsupported';
}

const PDF_SIGNATURE = '%PDF-';

/**
 * The type the shown object address gets, chosen by the kind and never taken from the record
 * alone: a picture keeps its own image type, audio an audio type, and a PDF frame only bytes
 * that begin like a PDF. Null when the bytes may not be shown in that kind.
 */
export async function displayTypeFor(kind: PreviewKind, blob: Blob, contentType: string, name: string): Promise<string | null> {
  const type = (contentType ?? '').toLowerCase();
  switch (kind) {
    case 'image':
      return type.startsWith('image/') ? type : null;
    case 'audio':
      return type.startsWith('audio/') ? type : (AUDIO_TYPES[extensionOf(name)] ?? null);
    case 'pdf': {
      const head = new TextDecoder().decode(await blob.slice(0, PDF_SIGNATURE.length).arrayBuffer());
      return head === PDF_SIGNATURE ? 'application/pdf' : null;
    }
    default:
      return null;
  }
}
