function detectMac(): boolean {
  if (typeof navigator === 'undefined') return false;
  const platform = (navigator.platform ?? '').toLowerCase();
  const userAgent = (navigator.userAgent ?? '').toLowerCase();
  return platform.includes('mac') || userAgent.includes('macintosh');
}

/** Whether the page runs on a Mac; decided once when the module loads. */
export const isMac = detectMac();
