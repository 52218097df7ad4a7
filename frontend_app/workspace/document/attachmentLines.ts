// "[Attachment: name](attachment://id)" on a line of its own (after trimming).
const ATTACHMENT_LINE = /^\[Attachment:\s*(.+?)\]\(attachment:\/\/([^)]+)\)$/;

export function attachmentIdOfLine(line: string): string | undefined {
  return ATTACHMENT_LINE.exec(line.trim())?.[2];
}

export function isAttachmentLine(line: string): boolean {
  return ATTACHMENT_LINE.test(line.trim());
}

