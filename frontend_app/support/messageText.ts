const PREVIEW_LIMIT = 140;
const LEADING_MARKS = /^[#>\-*\s]+/;

/** One line of plain text from a Markdown body: heading, quote and list marks dropped. */
export function messagePreviewText(text: string, limit = PREVIEW_LIMIT): string {
  const joined = text
    .split(/\r?\n/)
    .map((line) => line.replace(LEADING_MARKS, '').trim())
    .filter((line) => line !== '')
    .join(' ')
    .replace(/\s+/g, ' ');
  if (joined.length <= limit) return joined;
  return `${joined.slice(0, limit).trimEnd()}…`;
}

/** A stamp as date and time in the user's locale; anything that is not a date stays as it is. */
export function formatMessageTime(stamp: string): string {
  const time = new Date(stamp);
  return Number.isNaN(time.getTime()) ? stamp : time.toLocaleString();
}

/** "comment_added" reads "Comment Added". */
export function humanizeCode(code: string): string {
  return code
    .split('_')
    .map((part) => part.charAt(0).toUpperCase() + part.slice(1))
    .join(' ');
}
