import { Bell } from 'lucide-react';
import { useCallback, useEffect, useId, useRef, useState } from 'react';
import { messagesApi, type MessagesClient } from './messagesApi';
import { SupportInbox } from './SupportInbox';

const SUMMARY_INTERVAL_MS = 60_000;

export function badgeText(count: number): string {
  return count > 99 ? '99+' : String(count);
}

export function bellLabel(count: number): string {
  return count > 0 ? `Messages, ${count} unread` : 'Messages';
}

export interface SupportBellProps {
  enabled: boolean;
  client?: MessagesClient;
}

/** The header's bell: the unread count, and the inbox in a panel under it. */
export function SupportBell({ enabled, client = messagesApi }: SupportBellProps) {
  const [count, setCount] = useState(0);
  const [open, setOpen] = useState(false);
  const root = useRef<HTMLDivElement>(null);
  const button = useRef<HTMLButtonElement>(null);
  const panelId = useId();

  // Bell errors are silent: a failed request keeps the count it had.
  const refreshCount = useCallback(() => {
    client
      .getSummary()
      .then((summary) => setCount(summary.total))
      .catch(() => undefined);
  }, [client]);

  useEffect(() => {
    if (!enabled) return;
    refreshCount();
    const timer = window.setInterval(() => {
      if (document.visibilityState === 'visible') refreshCount();
    }, SUMMARY_INTERVAL_MS);
    window.addEventListener('focus', refreshCount);
    return () => {
      window.clearInterval(timer);
      window.removeEventListener('focus', refreshCount);
    };
  }, [enabled, refreshCount]);

  useEffect(() => {
    if (!open) return;
    const onKey = (event: KeyboardEvent) => {
      if (event.key !== 'Escape') return;
      setOpen(false);
      button.current?.focus();
    };
    const onPointer = (event: MouseEvent) => {
      if (!root.current?.contains(event.target as Node)) setOpen(false);
    };
    document.addEventListener('keydown', onKey);
    document.addEventListener('mousedown', onPointer);
    return () => {
      document.removeEventListener('keydown', onKey);
      document.removeEventListener('mousedown', onPointer);
    };
  }, [open]);

  if (!enabled) return null;
  return (
    <div ref={root} className="relative">
      <button
        ref={button}
        type="button"
        className="relative rounded p-1.5 hover:bg-surface-2"
        title="Messages"
        aria-label={bellLabel(count)}
        aria-haspopup="dialog"
        aria-expanded={open}
        aria-controls={open ? panelId : undefined}
        onClick={() => setOpen(!open)}
      >
        <Bell size={18} aria-hidden />
        {count > 0 && (
          <span
            className="absolute -right-1 -top-1 min-w-[1.1rem] rounded-full bg-accent px-1 text-center text-[10px] font-semibold leading-[1.1rem] text-white"
            data-testid="bell-badge"
          >
            {badgeText(count)}
          </span>
        )}
      </button>
      {open && (
        <div
          id={panelId}
          role="dialog"
          aria-label="Messages"
          className="fixed left-4 right-4 top-14 z-50 rounded-xl border border-slate-800 bg-surface-1 shadow-2xl sm:absolute sm:left-auto sm:right-0 sm:top-full sm:mt-2 sm:w-[min(38rem,calc(100vw-2rem))]"
        >
          <SupportInbox onCountsChanged={refreshCount} messagesClient={client} />
        </div>
      )}
    </div>
  );
}
