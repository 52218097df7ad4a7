/** What a typed date field shows for a stored local date-time ("2025-03-01T09:30" → "2025-03-01 09:30"). */
export function writtenDateTime(stored: string | null): string {
  return stored ? stored.replace('T', ' ') : '';
}

const TYPED = /^(\d{4})-(\d{1,2})-(\d{1,2})(?:[ T]+(\d{1,2}):(\d{2}))?$/;
const pad = (value: number) => String(value).padStart(2, '0');

/**
 * The local date-time a typed date field holds: null when it is blank, undefined when it does not
 * read as a real day (and time) in the form YYYY-MM-DD HH:MM. A day without a time starts at midnight.
 */
export function readTypedDateTime(text: string): string | null | undefined {
  const trimmed = text.trim();
  if (trimmed === '') return null;
  const parts = TYPED.exec(trimmed);
  if (!parts) return undefined;
  const [year, month, day, hours, minutes] = parts.slice(1).map((part) => (part === undefined ? 0 : Number(part)));
  const calendar = new Date(Date.UTC(year, month - 1, day));
  const realDay = calendar.getUTCFullYear() === year && calendar.getUTCMonth() === month - 1 && calendar.getUTCDate() === day;
  if (!realDay || hours > 23 || minutes > 59) return undefined;
  return `${String(year).padStart(4, '0')}-${pad(month)}-${pad(day)}T${pad(hours)}:${pad(minutes)}`;
}
