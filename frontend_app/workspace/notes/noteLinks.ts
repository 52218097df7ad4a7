/** Opens an address in a new browsing context that cannot reach this page; refusals are ignored. */
export function openInNewWindow(address: string): void {
  try {
    window.open(address, '_blank', 'noopener,noreferrer');
  } catch {
    // A platform that refuses the window leaves nothing to do.
  }
}

const FILE_LINK_PREFIX = 'attachment://';

/**
 * Handles a click inside rendered note HTML: a file link opens the file's preview, any other link
 * a new window; either way the page itself never navigates. Answers whether a link was handled.
 */
export function openClickedLink(event: { target: EventTarget | null; preventDefault(): void; stopPropagation(): void }, openFile: (id: string) => void): boolean {
  const target = event.target instanceof Element ? event.target : null;
  const link = target?.closest('a[href]');
  if (!link) return false;
  event.preventDefault();
  event.stopPropagation();
  const address = link.getAttribute('href')!;
  if (address.startsWith(FILE_LINK_PREFIX)) openFile(address.slice(FILE_LINK_PREFIX.length));
  else openInNewWindow(address);
  return true;
}
