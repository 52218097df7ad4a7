// Dates in Markdown outlines are written in the user's locale and must read
// back to the same value in that locale, so the reader inverts the writer's
// own pattern instead of handing locale text to the Date parser. The
// Gregorian calendar is forced so that the year, month and day written are
// the ones the stored value holds.

const STORED_FORM = /^(\d{4})-(\d{2})-(\d{2})(?:[T ](\d{1,2}):(\d{2})(?::\d{2}(?:\.\d+)?)?)?$/;

const formatterCache = new Map<string, Intl.DateTimeFormat>();

function outlineDateFormatter(locale?: string): Intl.DateTimeFormat {
  const key = locale ?? '';
  let formatter = formatterCache.get(key);
  if (!formatter) {
    formatter = new Intl.DateTimeFormat(locale, { dateStyle: 'medium', timeStyle: 'short', calendar: 'gregory' });
    formatterCache.set(key, formatter);
  }
  return formatter;
}

function pad(value: number, width = 2): string {
  return String(value).padStart(width, '0');
}

function localDateFromParts(year: number, month: number, day: number, hour: number, minute: number): Date | null {
  if (month < 1 || month > 12 || day < 1 || day > 31 || hour > 23 || minute > 59) return null;
  const date = new Date(year, month - 1, day, hour, minute);
  // Day 31 of a short month rolls over; such a text is not a date.
  if (date.getFullYear() !== year || date.getMonth() !== month - 1 || date.getDate() !== day) return null;
  return date;
}

function toStoredForm(date: Date): string {
  return `${pad(date.getFullYear(), 4)}-${pad(date.getMonth() + 1)}-${pad(date.getDate())}T${pad(date.getHours())}:${pad(date.getMinutes())}`;
}

function parseStoredForm(value: string): Date | null {
  const m = STORED_FORM.exec(value.trim());
  if (!m) return null;
  return localDateFromParts(Number(m[1]), Number(m[2]), Number(m[3]), Number(m[4] ?? 0), Number(m[5] ?? 0));
}

/** A stored date as the outline shows it; a value that is no date as written. */
export function formatOutlineDate(value: string, locale?: string): string {
  const date = parseStoredForm(value);
  return date ? outlineDateFormatter(locale).format(date) : value;
}

// Bidirectional marks and the narrow or non-breaking spaces some locales put
// around their parts are not something a reader of the file can see; both the
// pattern and the text drop them before matching.
function normaliseSpacing(text: string): string {
  return text
    .replace(/[\u200e\u200f\u061c]/g, '')
    .replace(/[\s\u00a0\u2007\u2009\u202f]+/g, ' ');
}

function escapeRegExp(text: string): string {
  return text.replace(/[.*+?^${}()|[\]\\]/g, '\\$&');
}

type FieldKind = 'year' | 'month' | 'day' | 'hour' | 'minute' | 'dayPeriod';

interface OutlineDatePattern {
  regex: RegExp;
  fields: FieldKind[];
  monthNames: string[];
  pmName: string;
  toAsciiDigits: (text: string) => string;
}

const patternCache = new Map<string, OutlineDatePattern>();

function alternation(names: string[]): string {
  return [...names].sort((a, b) => b.length - a.length).map(escapeRegExp).join('|');
}

function buildPattern(locale?: string): OutlineDatePattern {
  const formatter = outlineDateFormatter(locale);
  const { numberingSystem } = formatter.resolvedOptions();
  const localDigits = Array.from({ length: 10 }, (_, d) =>
    new Intl.NumberFormat(locale, { numberingSystem, useGrouping: false }).format(d),
  );
  const toAsciiDigits = (text: string): string =>
    text.replace(/\p{Nd}/gu, (ch) => {
      const d = localDigits.indexOf(ch);
      return d >= 0 ? String(d) : ch;
    });

  const partValue = (date: Date, type: string): string =>
    normaliseSpacing(formatter.formatToParts(date).find((p) => p.type === type)?.value ?? '');
  const monthNames = Array.from({ length: 12 }, (_, m) => partValue(new Date(2001, m, 15, 13), 'month').toLowerCase());
  const amName = partValue(new Date(2001, 0, 15, 1), 'dayPeriod').toLowerCase();
  const pmName = partValue(new Date(2001, 0, 15, 13), 'dayPeriod').toLowerCase();

  const fields: FieldKind[] = [];
  let source = '^';
  for (const part of formatter.formatToParts(new Date(2001, 10, 22, 13, 44))) {
    const value = normaliseSpacing(part.value);
    switch (part.type) {
      case 'year':
      case 'day':
      case 'hour':
      case 'minute':
        fields.push(part.type);
        source += '(\\d+)';
        break;
      case 'month':
        fields.push('month');
        source += /\d/.test(toAsciiDigits(value)) ? '(\\d+)' : `(${alternation(monthNames)})`;
        break;
      case 'dayPeriod':
        fields.push('dayPeriod');
        source += `(${alternation([amName, pmName])})`;
        break;
      default:
        source += value
          .split(' ')
          .map((piece) => escapeRegExp(piece))
          .join(' ?');
    }
  }
  return { regex: new RegExp(`${source}$`, 'iu'), fields, monthNames, pmName, toAsciiDigits };
}

function patternFor(locale?: string): OutlineDatePattern {
  const key = locale ?? '';
  let pattern = patternCache.get(key);
  if (!pattern) {
    pattern = buildPattern(locale);
    patternCache.set(key, pattern);
  }
  return pattern;
}

function parseLocaleForm(text: string, locale?: string): Date | null {
  const pattern = patternFor(locale);
  const m = pattern.regex.exec(pattern.toAsciiDigits(normaliseSpacing(text).trim()));
  if (!m) return null;
  const values: Partial<Record<FieldKind, string>> = {};
  pattern.fields.forEach((field, i) => {
    values[field] = m[i + 1]!;
  });
  const monthText = values.month ?? '';
  const month = /^\d+$/.test(monthText) ? Number(monthText) : pattern.monthNames.indexOf(monthText.toLowerCase()) + 1;
  let hour = Number(values.hour ?? 0);
  if (values.dayPeriod !== undefined) {
    hour = (hour % 12) + (values.dayPeriod.toLowerCase() === pattern.pmName ? 12 : 0);
  } else {
    hour %= 24;
  }
  return localDateFromParts(Number(values.year), month, Number(values.day), hour, Number(values.minute ?? 0));
}

/**
 * A date value read from an outline: the stored form YYYY-MM-DDTHH:MM when the
 * text is an ISO date or the writer's own locale form, the text as written
 * otherwise.
 */
export function readOutlineDate(text: string, locale?: string): string {
  const value = text.trim();
  const date = parseStoredForm(value) ?? parseLocaleForm(value, locale);
  return date ? toStoredForm(date) : value;
}
