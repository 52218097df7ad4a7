import { fileURLToPath } from 'node:url';
import { defineConfig, type Plugin } from 'vite';
import react from '@vitejs/plugin-react';
import { generateSW } from 'workbox-build';
import { prerenderSignIn } from './app/prerender/signInPrerenderPlugin';
import { keepPicturesOnly } from './app/serviceWorker/imageCachePolicy';

const appRoot = fileURLToPath(new URL('.', import.meta.url));
const distDir = fileURLToPath(new URL('./dist', import.meta.url));

/**
 * Writes sw.js (and the Workbox runtime beside it as workbox-<hash>.js) into the build output.
 * Precached: the app shell and every hashed script, style sheet and WebAssembly module, except the large modules that
 * load only on demand (the note editor, pdf.js and its worker).
 */
async function buildServiceWorker(outDir: string): Promise<void> {
  await generateSW({
    globDirectory: outDir,
    swDest: `${outDir}/sw.js`,
    mode: 'production',
    sourcemap: false,
    // The Argon2 core (.wasm) too: signing in offline derives the key in the page.
    globPatterns: ['index.html', 'manifest.webmanifest', 'apple-touch-icon.png', 'icon-512.svg', 'assets/**/*.{js,css,wasm}'],
    globIgnores: ['assets/note-editor-*', 'assets/pdf-*', 'assets/pdf.worker*'],
    // Hashed names need no revision; the other files get the MD5 of their content.
    dontCacheBustURLsMatching: /^assets\//,
    maximumFileSizeToCacheInBytes: 16 * 1024 * 1024,
    skipWaiting: true,
    clientsClaim: true,
    cleanupOutdatedCaches: true,
    runtimeCaching: [
      {
        // Pictures of the page itself; service answers are never kept, whatever fetched them.
        urlPattern: ({ request, url }) => request.destination === 'image' && !/^https?:\/\/.*\/api\/.*$/.test(url.href),
        method: 'GET',
        handler: 'CacheFirst',
        options: {
          cacheName: 'qls-images',
          expiration: { maxEntries: 30, maxAgeSeconds: 2_592_000 },
          plugins: [keepPicturesOnly],
        },
      },
      { urlPattern: /^https?:\/\/.*\/api\/.*$/, method: 'GET', handler: 'NetworkOnly' },
      {
        urlPattern: ({ request }) => request.mode === 'navigate',
        method: 'GET',
        handler: 'NetworkFirst',
        options: { cacheName: 'qls-navigations' },
      },
    ],
  });
}

/** After the bundle is written, adds the service worker that precaches it. */
function serviceWorker(): Plugin {
  return {
    name: 'quorrelstead-service-worker',
    apply: 'build',
    async closeBundle() {
      await buildServiceWorker(distDir);
    },
  };
}

export default defineConfig({
  plugins: [react(), prerenderSignIn(appRoot), serviceWorker()],
  build: {
    outDir: distDir,
    emptyOutDir: true,
    sourcemap: false,
    target: 'es2022',
    rolldownOptions: {
      output: {
        codeSplitting: {
          // Named so that the worker can leave these large on-demand modules out of its precache.
          groups: [
            { name: 'note-editor', test: /node_modules[\\/](@codemirror|codemirror|@lezer)[\\/]/ },
            { name: 'pdf', test: /node_modules[\\/]pdfjs-dist[\\/]/ },
          ],
        },
      },
    },
  },
  server: { port: 5274, strictPort: true, host: '127.0.0.1' },
});
