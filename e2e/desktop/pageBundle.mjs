// The program starts every session in service mode, so a check of what only the desktop's local
// storage mode shows bundles the page's own modules into one script and runs it in the window.
import { readFile, writeFile } from 'node:fs/promises';
import { createRequire } from 'node:module';
import path from 'node:path';
import { fileURLToPath } from 'node:url';

const repoRoot = path.resolve(path.dirname(fileURLToPath(import.meta.url)), '../..');
const appRequire = createRequire(path.join(repoRoot, 'frontend_app/package.json'));

/** An import specifier for a module of the web application, by its path under frontend_app/. */
export const appModule = (file) => JSON.stringify(path.join(repoRoot, 'frontend_app', file));
/** An import specifier for a package the web application depends on. */
export const appDependency = (name) => JSON.stringify(appRequire.resolve(name));

/**
 * Bundles `source` (an ES module) into a script that defines the global `globalName` with its
 * exports. With `addStyles` the modules' style sheets are added to the document; without, the
 * window's own styles serve. Asset addresses (`?url`, such as the PDF worker) come out empty.
 */
export async function bundlePageScript(workDir, source, globalName, { addStyles = false } = {}) {
  const entry = path.join(workDir, 'entry.ts');
  await writeFile(entry, source);
  const pagePieces = {
    name: 'page-pieces',
    resolveId: (id) => (id.endsWith('?url') ? `\0url:${id}` : null),
    async load(id) {
      if (id.startsWith('\0url:')) return 'export default "";';
      if (!id.endsWith('.css')) return null;
      if (!addStyles) return { moduleType: 'js', code: '' };
      const css = JSON.stringify(await readFile(id, 'utf8'));
      return { moduleType: 'js', code: `const style = document.createElement('style'); style.textContent = ${css}; document.head.appendChild(style);` };
    },
  };
  const { rolldown } = await import(appRequire.resolve('rolldown'));
  const bundle = await rolldown({
    input: entry,
    logLevel: 'silent',
    plugins: [pagePieces],
    transform: { define: { 'import.meta.env': '{}', 'import.meta': '{}', 'process.env.NODE_ENV': '"production"' } },
  });
  const { output } = await bundle.generate({ format: 'iife', name: globalName, codeSplitting: false });
  return output[0].code;
}
