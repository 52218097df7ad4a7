import { EditorView } from '@codemirror/view';

const MONOSPACE = 'ui-monospace, SFMono-Regular, Menlo, Consolas, monospace';

/** The live preview's look, over the page's palette. */
export const noteEditorTheme = EditorView.theme({
  '&': { height: '100%', color: 'var(--text-primary)', backgroundColor: 'transparent' },
  '&.cm-focused': { outline: 'none' },
  '.cm-scroller': { fontFamily: 'inherit', lineHeight: '1.7' },
  '.cm-content': { padding: '18px 28px 40px', fontSize: '14px', caretColor: 'var(--accent)' },
  // Each line paints on its own: a key press repaints its line, and the browser reuses what it
  // recorded for every other line instead of walking them all again. Not lines whose background
  // or border runs on into the next one: a line painted apart lands on whole pixels, which would
  // leave a seam inside a code block or a quote.
  '.cm-line:not(.mm-cm-codeblock, .mm-cm-quote)': { contain: 'paint' },
  // The browser's own caret and selection: drawing them as layers of the editor restyled and
  // recomposited the window on every key.
  '::selection': { backgroundColor: '#7c3aed40' },
  '.cm-placeholder': { color: 'var(--mm-statusbar-text, #94a3b8)' },
  '.mm-cm-h1': { fontSize: '1.6em', fontWeight: '680' },
  '.mm-cm-h2': { fontSize: '1.32em', fontWeight: '660' },
  '.mm-cm-h3': { fontSize: '1.14em', fontWeight: '650' },
  '.mm-cm-h4, .mm-cm-h5, .mm-cm-h6': { fontSize: '1.02em', fontWeight: '640' },
  '.mm-cm-strong': { fontWeight: '700' },
  '.mm-cm-em': { fontStyle: 'italic' },
  '.mm-cm-strike': { textDecoration: 'line-through', opacity: '0.65' },
  '.mm-cm-code': {
    fontFamily: MONOSPACE,
    fontSize: '0.9em',
    backgroundColor: 'var(--mm-btn-bg, var(--surface-2))',
    border: '1px solid var(--mm-notes-border, var(--border))',
    borderRadius: '4px',
    padding: '0 3px',
  },
  '.mm-cm-codeblock': { fontFamily: MONOSPACE, fontSize: '0.9em', backgroundColor: 'var(--mm-btn-bg, var(--surface-2))' },
  '.mm-cm-quote': {
    borderLeft: '3px solid var(--accent)',
    paddingLeft: '12px',
    fontStyle: 'italic',
    color: 'var(--mm-statusbar-text, #94a3b8)',
  },
  '.mm-cm-link': { color: 'var(--accent)', textDecoration: 'underline' },
  '.mm-cm-listmark': { color: 'var(--accent)', fontWeight: '700' },
  '.mm-cm-hr': { backgroundImage: 'linear-gradient(var(--mm-notes-border, var(--border)), var(--mm-notes-border, var(--border)))', backgroundSize: '100% 1px', backgroundPosition: 'center', backgroundRepeat: 'no-repeat' },
  '.mm-cm-image-wrap': { display: 'block', margin: '6px 0' },
  '.mm-cm-image': { display: 'block', maxWidth: '100%', borderRadius: '8px' },
  '.mm-cm-image-missing': {
    display: 'inline-block',
    border: '1px dashed var(--mm-notes-border, var(--border-light))',
    borderRadius: '8px',
    padding: '6px 10px',
    color: 'var(--mm-statusbar-text, #94a3b8)',
  },
  '.mm-cm-task': {
    appearance: 'none',
    width: '15px',
    height: '15px',
    margin: '0 6px -2px 0',
    border: '1.5px solid var(--accent)',
    borderRadius: '4px',
    cursor: 'pointer',
    verticalAlign: 'baseline',
  },
  '.mm-cm-task:checked': {
    backgroundColor: 'var(--accent)',
    backgroundImage:
      "url(\"data:image/svg+xml,%3Csvg xmlns='http://www.w3.org/2000/svg' viewBox='0 0 16 16'%3E%3Cpath d='M3.5 8.5l3 3 6-7' fill='none' stroke='white' stroke-width='2'/%3E%3C/svg%3E\")",
  },
});
