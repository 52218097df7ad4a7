import { Marked } from 'marked';
import { isPictureReference, resolveAttachment, type AttachmentIndex } from './attachmentIndex';
import { sanitizeNoteHtml } from './noteSanitizer';
import { normalizeBareTasks } from './taskLines';

export const TASK_INDEX_ATTRIBUTE = 'data-task-index';

/** What a rendered note needs to show its files. */
export interface NoteFiles {
  index: AttachmentIndex;
  /** The decrypted preview address of a file, when it is loaded. */
  previewAddress(id: string): string | undefined;
}

const NO_FILES: NoteFiles = { index: { byId: new Map(), byName: new Map() }, previewAddress: () => undefined };
const ATTACHMENT_PREFIX = 'attachment://';

function renderer(interactive: boolean): Marked {
  let next = 0;
  const marked = new Marked({ gfm: true });
  marked.use({
    hooks: {
      preprocess(markdown) {
        next = 0;
        return markdown;
      },
    },
    renderer: {
      checkbox({ checked }) {
        const index = next;
        next += 1;
        const state = checked ? 'checked="" ' : '';
        if (!interactive) return `<input ${state}disabled="" type="checkbox"> `;
        return `<input ${state}type="checkbox" class="mm-notes-task" ${TASK_INDEX_ATTRIBUTE}="${index}"> `;
      },
    },
  });
  return marked;
}

const renderers = { plain: renderer(false), interactive: renderer(true) };

function idOf(address: string): string {
  return address.slice(ATTACHMENT_PREFIX.length);
}

function showFileLinks(container: HTMLElement, files: NoteFiles): void {
  const doc = container.ownerDocument;
  for (const link of [...container.querySelectorAll<HTMLAnchorElement>('a[href]')]) {
    const href = link.getAttribute('href')!;
    if (!href.startsWith(ATTACHMENT_PREFIX)) continue;
    const reference = resolveAttachment(files.index, idOf(href), link.textContent ?? '');
    if (reference && reference.attachment_id !== idOf(href)) link.setAttribute('href', ATTACHMENT_PREFIX + reference.attachment_id);
    const preview = reference && isPictureReference(reference) ? files.previewAddress(reference.attachment_id) : undefined;
    if (reference && preview) {
      // Still a link to the file, so a click opens it.
      const wrap = doc.createElement('a');
      wrap.className = 'mm-notes-inline-image-wrap';
      wrap.setAttribute('href', ATTACHMENT_PREFIX + reference.attachment_id);
      const image = doc.createElement('img');
      image.className = 'mm-notes-inline-image';
      image.src = preview;
      image.alt = reference.name || reference.attachment_id;
      wrap.append(image);
      link.replaceWith(wrap);
      continue;
    }
    link.classList.add('mm-notes-attachment-link');
    if (!reference) link.classList.add('is-missing');
  }
  for (const image of [...container.querySelectorAll<HTMLImageElement>('img[src]')]) {
    const src = image.getAttribute('src')!;
    if (!src.startsWith(ATTACHMENT_PREFIX)) continue;
    const reference = resolveAttachment(files.index, idOf(src), image.getAttribute('alt') ?? '');
    const preview = reference && isPictureReference(reference) ? files.previewAddress(reference.attachment_id) : undefined;
    if (reference && preview) {
      image.classList.add('mm-notes-inline-image');
      image.src = preview;
      continue;
    }
    const fallback = doc.createElement('span');
    fallback.className = 'mm-notes-inline-image-fallback';
    fallback.textContent = reference?.name ? `Image preview unavailable: ${reference.name}` : 'Image preview unavailable';
    image.replaceWith(fallback);
  }
  for (const box of container.querySelectorAll(`input[${TASK_INDEX_ATTRIBUTE}]`)) box.closest('li')?.classList.add('mm-notes-task-item');
}

/**
 * A note as sanitised HTML. File links resolve through the map's files (pictures shown inline
 * when their preview is loaded); with interactive tasks each task checkbox carries the index
 * that `toggleNthTask` flips.
 */
export function renderNotesHtml(markdown: string, interactiveTasks = false, files: NoteFiles = NO_FILES): string {
  const marked = interactiveTasks ? renderers.interactive : renderers.plain;
  const html = marked.parse(normalizeBareTasks(markdown), { async: false }) as string;
  // Worked on in a document of its own, where nothing loads or runs before sanitising.
  const container = document.implementation.createHTMLDocument('').createElement('div');
  container.innerHTML = html;
  showFileLinks(container, files);
  return sanitizeNoteHtml(container.innerHTML);
}
