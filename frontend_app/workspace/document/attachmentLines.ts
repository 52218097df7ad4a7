// "[Attachment: name](attachment://id)" on a line of its own (after trimming).
const ATTACHMENT_LINE = /^\[Attachment:\s*(.+?)\]\(attachment:\/\/([^)]+)\)$/;

export function attachmentIdOfLine(line: string): string | undefined {
  return ATTACHMENT_LINE.exec(line.trim())?.[2];
}

export function isAttachmentLine(line: string): boolean {
  return ATTACHMENT_LINE.test(line.trim());
}


/**
 * The text's non-empty lines, then an attachment line for each reference that no attachment line
 * of the text names yet, in order.
 */
export function appendAttachmentLines(text: string, references: readonly { attachment_id: string; name: string }[]): string {
  const lines = text.split('\n').filter((line) => line !== '');
  const named = new Set(lines.map(attachmentIdOfLine).filter((id): id is string => id !== undefined));
  for (const reference of references) {
    if (!named.has(reference.attachment_id)) lines.push(`[Attachment: ${reference.name}](attachment://${reference.attachment_id})`);
  }
  return lines.join('\n');
}
