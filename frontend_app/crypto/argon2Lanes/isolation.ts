/** True where the page may share memory with workers (a cross-origin isolated page). */
export function canFillLanesInParallel(): boolean {
  return (
    globalThis.crossOriginIsolated === true &&
    typeof SharedArrayBuffer === 'function' &&
    typeof Worker === 'function' &&
    typeof WebAssembly === 'object'
  );
}
