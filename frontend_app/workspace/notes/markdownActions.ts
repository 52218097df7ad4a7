export type MarkdownAction = 'h1' | 'h2' | 'h3' | 'bold' | 'italic' | 'code' | 'ul' | 'ol' | 'task' | 'quote' | 'link';

const eachLine = (prefix: (index: number) => string) => (text: string) =>
  text
    .split('\n')
    .map((line, i) => prefix(i) + line)
    .join('\n');

/** How each toolbar action rewrites the selection, and what it writes when nothing is selected. */
export const MARKDOWN_ACTIONS: Record<MarkdownAction, { transform: (text: string) => string; placeholder: string }> = {
  h1: { transform: eachLine(() => '# '), placeholder: 'Heading 1' },
  h2: { transform: eachLine(() => '## '), placeholder: 'Heading 2' },
  h3: { transform: eachLine(() => '### '), placeholder: 'Heading 3' },
  ul: { transform: eachLine(() => '- '), placeholder: 'List item' },
  task: { transform: eachLine(() => '- [ ] '), placeholder: 'Task item' },
  quote: { transform: eachLine(() => '> '), placeholder: 'Quoted text' },
  ol: { transform: eachLine((i) => `${i + 1}. `), placeholder: 'List item' },
  bold: { transform: (text) => `**${text}**`, placeholder: 'bold text' },
  italic: { transform: (text) => `*${text}*`, placeholder: 'italic text' },
  code: { transform: (text) => `\`${text}\``, placeholder: 'code' },
  link: { transform: (text) => `[${text}](https://)`, placeholder: 'link text' },
};

/** The toolbar of the write mode, in order; a separator follows the entries marked so. */
export const MARKDOWN_TOOLBAR: readonly { action: MarkdownAction; label: string; title: string; separatorAfter?: boolean }[] = [
  { action: 'h1', label: 'H1', title: 'Heading 1' },
  { action: 'h2', label: 'H2', title: 'Heading 2' },
  { action: 'h3', label: 'H3', title: 'Heading 3', separatorAfter: true },
  { action: 'bold', label: 'B', title: 'Bold (Ctrl+B)' },
  { action: 'italic', label: 'I', title: 'Italic (Ctrl+I)' },
  { action: 'code', label: '</>', title: 'Inline code', separatorAfter: true },
  { action: 'ul', label: '• List', title: 'Bulleted list' },
  { action: 'ol', label: '1. List', title: 'Numbered list' },
  { action: 'task', label: '☐ Task', title: 'Checklist' },
  { action: 'quote', label: '" Quote', title: 'Quote' },
  { action: 'link', label: 'Link', title: 'Link (Ctrl+K)', separatorAfter: true },
];

/** The note lines that link newly attached files; pictures show inline. */
export function fileLinkLines(entries: readonly { attachment_id: string; name: string; content_type: string; preview_kind?: string }[]): string[] {
  return entries.map((entry) => {
    const name = (entry.name || 'image').replace(/]/g, '\\]');
    const picture = entry.preview_kind === 'image' || (entry.content_type ?? '').startsWith('image/');
    return picture ? `![${name}](attachment://${entry.attachment_id})` : `[Attachment: ${name}](attachment://${entry.attachment_id})`;
  });
}

/** Drops lines already in the note (compared trimmed). */
export function newLinesOnly(lines: readonly string[], note: string): string[] {
  const present = new Set(note.split('\n').map((line) => line.trim()));
  return lines.filter((line) => !present.has(line.trim()));
}

/** The note without every line that links to the file. */
export function withoutFileLines(note: string, id: string): string {
  const link = `attachment://${id}`;
  const linksTo = (line: string) => {
    for (let at = line.indexOf(link); at >= 0; at = line.indexOf(link, at + 1)) {
      if (!/[0-9A-Za-z-]/.test(line.charAt(at + link.length))) return true;
    }
    return false;
  };
  return note
    .split('\n')
    .filter((line) => !linksTo(line))
    .join('\n');
}
