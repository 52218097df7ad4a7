import DOMPurify, { type DOMPurify as Purifier } from 'dompurify';

// Addresses a link may have: these schemes, or none at all (a relative address or a fragment).
const LINK_ADDRESS = /^(?:(?:https?|mailto|tel|attachment):|[^a-z]|[a-z+.-]+(?:[^a-z+.\-:]|$))/i;
// A picture may also show the page's own decrypted previews and inline raster data.
const PICTURE_ADDRESS = /^(?:blob:|data:image\/(?:png|jpeg|webp|gif)[;,])/i;
const ADDRESS_ATTRIBUTES = ['href', 'src', 'xlink:href', 'action', 'formaction', 'poster', 'background', 'cite', 'srcset'];

function allowed(element: Element, attribute: string, value: string): boolean {
  const address = value.replace(/[\u0000-\u0020\u007f-\u009f]/g, '');
  if (attribute === 'src' && element.tagName === 'IMG' && PICTURE_ADDRESS.test(address)) return true;
  if (attribute === 'srcset') return false;
  return LINK_ADDRESS.test(address);
}

let purifier: Purifier | null = null;

/** A sanitiser of its own for notes, so its address rule never reaches the page's other sanitisers. */
function notePurifier(): Purifier {
  if (purifier) return purifier;
  const instance = DOMPurify(window);
  instance.addHook('afterSanitizeAttributes', (node) => {
    for (const attribute of ADDRESS_ATTRIBUTES) {
      const value = node.getAttribute(attribute);
      if (value !== null && !allowed(node, attribute, value)) node.removeAttribute(attribute);
    }
  });
  purifier = instance;
  return instance;
}

/** Sanitised note HTML: no scripts or handlers, and only the addresses notes may carry. */
export function sanitizeNoteHtml(html: string): string {
  return notePurifier().sanitize(html, {
    // Widened here only so that the hook above can decide per element and attribute.
    ALLOWED_URI_REGEXP: /^(?:(?:https?|mailto|tel|attachment|blob|data):|[^a-z]|[a-z+.-]+(?:[^a-z+.\-:]|$))/i,
  });
}
