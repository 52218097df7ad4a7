import { appVersion, changelogEntries, type ChangeKind } from './changelog';
import './whatsNew.css';

const KIND_BADGES: Record<ChangeKind, string> = {
  feature: 'New',
  improvement: 'Improved',
  fix: 'Fixed',
};

/** The calendar day of a "year-month-day" text as a long date in the user's locale, whatever the time zone. */
export function longReleaseDate(day: string, locale?: string): string {
  const [year, month, date] = day.split('-').map(Number);
  return new Date(Date.UTC(year!, month! - 1, date!)).toLocaleDateString(locale, {
    year: 'numeric',
    month: 'long',
    day: 'numeric',
    timeZone: 'UTC',
  });
}

/** The built-in release notes, newest first. */
export function WhatsNewTab() {
  return (
    <div className="space-y-4">
      <h3 className="flex items-center gap-2 text-base font-semibold text-white">
        What&apos;s new
        <span className="rounded-full bg-accent/20 px-2 py-0.5 text-xs font-semibold text-accent">v{appVersion}</span>
      </h3>
      {changelogEntries.map((entry) => (
        <article key={entry.version} className="space-y-2 rounded-xl border border-slate-700 p-4">
          <header className="flex flex-wrap items-baseline justify-between gap-2">
            <h4 className="font-semibold text-white">Version {entry.version}</h4>
            <time dateTime={entry.date} className="text-xs text-slate-500">
              {longReleaseDate(entry.date)}
            </time>
          </header>
          <p className="text-slate-300">{entry.highlights}</p>
          <ul className="space-y-1.5">
            {entry.items.map((item) => {
              return (
                <li key={item.title} className="flex items-start gap-2">
                  <span className={`whats-new-badge whats-new-badge--${item.kind} mt-0.5 shrink-0 rounded px-1.5 py-0.5 text-[11px] font-semibold`}>
                    {KIND_BADGES[item.kind]}
                  </span>
                  <span>
                    <span className="text-white">{item.title}</span>
                    {item.desc && <span className="block text-slate-500">{item.desc}</span>}
                  </span>
                </li>
              );
            })}
          </ul>
        </article>
      ))}
    </div>
  );
}
