const two = (value: number) => String(value).padStart(2, '0');

/** dd.mm.yy HH:MM of a local date-time; "–" when missing or unreadable. */
export function formatBadgeDate(value: unknown): string {
  if (typeof value !== 'string' || value === '') return '–';
  const date = new Date(value);
  if (Number.isNaN(date.getTime())) return '–';
  const year = two(date.getFullYear() % 100);
  return `${two(date.getDate())}.${two(date.getMonth() + 1)}.${year} ${two(date.getHours())}:${two(date.getMinutes())}`;
}
