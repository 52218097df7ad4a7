import { useEffect, useRef } from 'react';
import { isMac } from '../../../app/stores/platformMac';
import { readClipboardImage } from './readClipboardImage';

const SHELL_READ_DELAY_MS = 150;
const ONE_PASTE_MS = 1000;

function isEditable(target: EventTarget | null): boolean {
  if (!(target instanceof HTMLElement)) return false;
  return target.tagName === 'INPUT' || target.tagName === 'TEXTAREA' || target.isContentEditable;
}

export interface PicturePasteOptions {
  /** False while the notes window is open or a node is renamed. */
  enabled: () => boolean;
  /** Takes a pasted picture for the selected node. */
  take: (file: File) => void;
  readShellClipboard?: () => Promise<File | null>;
}

/**
 * Pictures pasted onto the map: from the paste event's files, else from the desktop shell's
 * clipboard (at once for a paste event, 150 ms after Ctrl/Cmd+V). One paste is taken once.
 */
export function usePicturePaste(options: PicturePasteOptions): void {
  const latest = useRef(options);
  latest.current = options;
  useEffect(() => {
    let lastTaken = -Infinity;
    const readShell = () => (latest.current.readShellClipboard ?? readClipboardImage)();
    const take = (file: File) => {
      lastTaken = Date.now();
      latest.current.take(file);
    };
    const askShell = () => {
      if (Date.now() - lastTaken < ONE_PASTE_MS) return;
      const askedAt = lastTaken;
      void readShell().then((file) => {
        if (file && lastTaken === askedAt) take(file);
      });
    };
    const onPaste = (event: ClipboardEvent) => {
      if (isEditable(event.target) || !latest.current.enabled()) return;
      const item = [...(event.clipboardData?.items ?? [])].find((entry) => entry.kind === 'file' && entry.type.startsWith('image/'));
      const file = item?.getAsFile();
      if (file) {
        event.preventDefault();
        take(file);
        return;
      }
      askShell();
    };
    const onKeyDown = (event: KeyboardEvent) => {
      if (isEditable(event.target) || !latest.current.enabled()) return;
      const mod = isMac ? event.metaKey : event.ctrlKey;
      if (event.code !== 'KeyV' || !mod || event.shiftKey || event.altKey) return;
      setTimeout(askShell, SHELL_READ_DELAY_MS);
    };
    window.addEventListener('paste', onPaste);
    window.addEventListener('keydown', onKeyDown);
    return () => {
      window.removeEventListener('paste', onPaste);
      window.removeEventListener('keydown', onKeyDown);
    };
  }, []);
}
