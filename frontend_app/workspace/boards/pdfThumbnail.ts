import workerUrl from 'pdfjs-dist/build/pdf.worker.min.mjs?url';

type PdfModule = typeof import('pdfjs-dist');

let pdfModule: Promise<PdfModule> | null = null;

/** pdf.js loads on first use, with its worker script served from the app's own assets. */
function loadPdfModule(): Promise<PdfModule> {
  pdfModule ??= import('pdfjs-dist').then((module) => {
    module.GlobalWorkerOptions.workerSrc = workerUrl;
    return module;
  });
  return pdfModule;
}

export interface PdfThumbnail {
  /** A JPEG data URL of the first page. */
  thumbnail: string;
  pageCount: number;
}

/** Renders a PDF's first page on white at the given width; a file pdf.js cannot read rejects. */
export async function renderPdfThumbnail(bytes: Uint8Array, width = 400): Promise<PdfThumbnail> {
  const pdfjs = await loadPdfModule();
  // pdf.js takes the buffer over to its worker, so it gets a copy.
  const task = pdfjs.getDocument({ data: bytes.slice(), disableStream: true, disableAutoFetch: true });
  const pdf = await task.promise;
  try {
    const pageCount = pdf.numPages;
    const page = await pdf.getPage(1);
    const scale = width / page.getViewport({ scale: 1 }).width;
    const viewport = page.getViewport({ scale });
    const canvas = document.createElement('canvas');
    canvas.width = Math.round(viewport.width);
    canvas.height = Math.round(viewport.height);
    const ctx = canvas.getContext('2d');
    if (!ctx) throw new Error('This browser cannot draw the PDF preview.');
    ctx.fillStyle = '#ffffff';
    ctx.fillRect(0, 0, canvas.width, canvas.height);
    await page.render({ canvas, canvasContext: ctx, viewport }).promise;
    return { thumbnail: canvas.toDataURL('image/jpeg', 0.82), pageCount };
  } finally {
    await pdf.destroy();
  }
}
