/**
 * True where the page may share memory with workers. Browsers expose SharedArrayBuffer only on
 * cross-origin isolated pages; the desktop shell turns it on for its own window, whose custom
 * scheme cannot be isolated.
 */
export function canFillLanesInParallel(): boolean {
  return typeof SharedArrayBuffer === 'function' && typeof Worker === 'function' && typeof WebAssembly === 'object';
}
