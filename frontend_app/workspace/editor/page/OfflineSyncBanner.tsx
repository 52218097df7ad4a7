import type { ReactNode } from 'react';
import type { OfflineSync } from './useOfflineSync';

const TINTS = {
  offline: 'bg-[#ef44441f] text-[#fca5a5]',
  error: 'bg-[#ef44441f] text-[#fca5a5]',
  conflict: 'bg-[#fbbf241f] text-[#fde68a]',
  info: 'bg-[#fbbf241f] text-[#fde68a]',
  synced: 'bg-[#22c55e1f] text-[#86efac]',
} as const;

const DOT_COLOURS = { red: 'bg-[#ef4444]', amber: 'bg-[#f59e0b]' } as const;

function bannerClass(kind: keyof typeof TINTS): string {
  return `mm-offline-banner mm-offline-banner--${kind} relative z-50 flex flex-wrap items-center gap-x-3 gap-y-1 px-4 py-1.5 text-sm ${TINTS[kind]}`;
}

const counted = (count: number, noun: string) => `${count} ${noun}${count > 1 ? 's' : ''}`;

function Dot({ colour }: { colour: keyof typeof DOT_COLOURS }) {
  return <span className={`inline-block h-2 w-2 shrink-0 rounded-full ring-2 ring-white/10 ${DOT_COLOURS[colour]}`} aria-hidden="true" />;
}

function Spinner() {
  return (
    <span
      className="inline-block h-3.5 w-3.5 shrink-0 animate-spin rounded-full border-2 border-current border-t-transparent [animation-duration:0.7s]"
      aria-hidden="true"
    />
  );
}

function WarningTriangle() {
  return (
    <svg viewBox="0 0 24 24" className="h-4 w-4 shrink-0" fill="none" stroke="currentColor" strokeWidth="2" aria-hidden="true">
      <path d="M10.3 3.9 1.8 18a2 2 0 0 0 1.7 3h17a2 2 0 0 0 1.7-3L13.7 3.9a2 2 0 0 0-3.4 0Z" />
      <path d="M12 9v4M12 17h.01" />
    </svg>
  );
}

function Action({ primary = false, onClick, children }: { primary?: boolean; onClick: () => void; children: ReactNode }) {
  const look = primary ? 'bg-white/15' : '';
  return (
    <button type="button" onClick={onClick} className={`rounded border border-current px-2 py-0.5 text-xs font-medium ${look}`}>
      {children}
    </button>
  );
}

/** The installed app's sync state above the editor: offline work, a running or failed sync, a conflict. */
export function OfflineSyncBanner({ sync }: { sync: OfflineSync }) {
  const { online, status } = sync;
  const pending = status.pendingCount;
  const parts: ReactNode[] = [];

  if (!online) {
    parts.push(
      <span key="offline" className="flex flex-col">
        <span className="flex items-center gap-2">
          <Dot colour="red" />
          <span>
            Offline{pending > 0 && ` — ${counted(pending, 'unsaved change')}`}
          </span>
        </span>
        {pending > 0 && <span className="pl-4 text-xs opacity-80">Changes are saved locally and will sync when you reconnect.</span>}
      </span>,
    );
  }
  if (online && status.state === 'syncing') {
    parts.push(
      <span key="syncing" className="flex items-center gap-2">
        <Spinner />
        {`Syncing${pending > 0 ? ` ${counted(pending, 'change')}` : ''}…`}
      </span>,
    );
  }
  if (online && status.state === 'idle' && pending > 0) {
    parts.push(
      <span key="uploading" className="flex items-center gap-2">
        <Dot colour="amber" />
        {`${counted(pending, 'change')} uploading…`}
      </span>,
    );
  }
  if (online && status.state === 'error') {
    parts.push(
      <span key="error" className="flex items-center gap-2">
        <Dot colour="red" />
        Sync failed — some changes could not be uploaded.
        <Action onClick={sync.retry}>Retry</Action>
      </span>,
    );
  }
  const conflictVaultId = status.conflictVaultId;
  if (online && status.state === 'conflict' && conflictVaultId) {
    parts.push(
      <span key="conflict" className="flex flex-wrap items-center gap-2">
        <WarningTriangle />
        Server has newer changes. Which version do you want to keep?
        <Action primary onClick={() => sync.keepOfflineEdits(conflictVaultId)}>
          My offline edits
        </Action>
        <Action onClick={() => sync.keepServerVersion(conflictVaultId)}>Server version</Action>
      </span>,
    );
  }
  if (parts.length === 0) return null;

  const kind = !online ? 'offline' : status.state === 'conflict' ? 'conflict' : status.state === 'error' ? 'error' : 'info';
  return (
    <div role="status" aria-live="polite" className={bannerClass(kind)}>
      {parts}
    </div>
  );
}

/** The short green note after the queue has emptied. */
export function SyncedNotice() {
  return (
    <div role="status" aria-live="polite" className={bannerClass('synced')}>
      All changes synced
    </div>
  );
}
