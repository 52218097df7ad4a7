import { isDesktop } from '../app/platform';

export type SaveExportResult = { status: 'saved'; path: string } | { status: 'cancelled' } | { status: 'downloaded' };

export const DEFAULT_EXPORT_FILE_NAME = 'export';

const CLICK_DELAY_MS = 50;
const REVOKE_DELAY_MS = 10_000;

/** Standard Base64 (with padding) of the name's UTF-8 bytes. */
export function encodeFileNameHeader(name: string): string {
  let binary = '';
  for (const byte of new TextEncoder().encode(name)) binary += String.fromCharCode(byte);
  return btoa(binary);
}

async function saveThroughShell(blob: Blob, name: string): Promise<SaveExportResult> {
  const { invoke } = await import('../app/desktop/shellApi');
  const bytes = new Uint8Array(await blob.arrayBuffer());
  const path = await invoke('save_export_file', bytes, { headers: { 'x-file-name': encodeFileNameHeader(name) } });
  return typeof path === 'string' ? { status: 'saved', path } : { status: 'cancelled' };
}

function clickDownloadLink(href: string, name: string, afterClick?: () => void): void {
  const link = document.createElement('a');
  link.href = href;
  link.download = name;
  link.style.display = 'none';
  document.body.appendChild(link);
  setTimeout(() => {
    link.click();
    link.remove();
    afterClick?.();
  }, CLICK_DELAY_MS);
}

function startDownload(blob: Blob, name: string): void {
  try {
    const url = URL.createObjectURL(blob);
    clickDownloadLink(url, name, () => setTimeout(() => URL.revokeObjectURL(url), REVOKE_DELAY_MS));
  } catch {
    // Some embedded browsers refuse object addresses; a data address works there.
    const reader = new FileReader();
    reader.onload = () => {
      if (typeof reader.result === 'string') clickDownloadLink(reader.result, name);
    };
    reader.readAsDataURL(blob);
  }
}

/**
 * Hands a file to the user: the shell's save dialog on the desktop, an
 * ordinary download in a browser. Rejects with the shell's error text.
 */
export async function saveExportFile(blob: Blob, name: string = DEFAULT_EXPORT_FILE_NAME): Promise<SaveExportResult> {
  if (isDesktop()) return saveThroughShell(blob, name);
  startDownload(blob, name);
  return { status: 'downloaded' };
}
