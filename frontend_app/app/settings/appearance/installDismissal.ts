export const INSTALL_DISMISSED_KEY = 'quorrelstead-pwa-install-dismissed-v1';

/** A storage that cannot be read counts as not dismissed. */
export function readInstallDismissed(): boolean {
  try {
    return localStorage.getItem(INSTALL_DISMISSED_KEY) === '1';
  } catch {
    return false;
  }
}

/** A storage that refuses the write leaves the prompt hidden for this page only. */
export function storeInstallDismissed(): void {
  try {
    localStorage.setItem(INSTALL_DISMISSED_KEY, '1');
  } catch {
    // Hidden until the next load is all that can be done.
  }
}

/** Safari on an iPhone, iPad or iPod, where apps are added through the share sheet. */
export function isIosSafari(userAgent: string): boolean {
  return /iPhone|iPad|iPod/.test(userAgent) && /Safari/.test(userAgent) && !/CriOS|FxiOS|EdgiOS/.test(userAgent);
}

export function runsStandalone(): boolean {
  const standaloneFlag = (navigator as Navigator & { standalone?: boolean }).standalone === true;
  return standaloneFlag || (typeof window.matchMedia === 'function' && window.matchMedia('(display-mode: standalone)').matches);
}
