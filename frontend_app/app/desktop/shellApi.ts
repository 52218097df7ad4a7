import { DESKTOP_BRIDGE_NAME } from '../platform';

/** The command bridge the desktop shell injects; `invoke` rejects with the command's error text. */
interface DesktopBridge {
  invoke(
    command: string,
    payload?: object | Uint8Array,
    options?: { headers?: Record<string, string> },
  ): Promise<unknown>;
}

function bridge(): DesktopBridge {
  const found = (window as unknown as Record<string, DesktopBridge | undefined>)[DESKTOP_BRIDGE_NAME];
  if (!found) throw new Error('The desktop shell is not available here.');
  return found;
}

/** Calls a shell command (or a framework plugin command "plugin:<plugin>|<command>"). */
export function invoke<T = unknown>(
  command: string,
  payload?: object | Uint8Array,
  options?: { headers?: Record<string, string> },
): Promise<T> {
  return bridge().invoke(command, payload, options) as Promise<T>;
}

/** Sets the zoom factor of the window's web view (1 = 100 %). */
export async function setWebviewZoom(scale: number): Promise<void> {
  await invoke('plugin:webview|set_webview_zoom', { label: 'main', value: scale });
}

export interface ClipboardImage {
  width: number;
  height: number;
  /** Pixels row by row, four bytes each. */
  rgba: Uint8Array;
}

/** Reads the picture on the system clipboard; rejects when there is none. */
export async function readClipboardImage(): Promise<ClipboardImage> {
  const rid = await invoke<number>('plugin:clipboard-manager|read_image');
  const [size, pixels] = await Promise.all([
    invoke<{ width: number; height: number }>('plugin:image|size', { rid }),
    invoke<ArrayLike<number>>('plugin:image|rgba', { rid }),
  ]);
  return { width: size.width, height: size.height, rgba: Uint8Array.from(pixels) };
}
