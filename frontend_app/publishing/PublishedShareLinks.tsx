import { useEffect, useRef, useState } from 'react';
import { embedCode } from './publicFormat';

const BLOCKED = 'Copying is blocked here — select the address bar instead.';

function copyWithTextArea(text: string): boolean {
  const area = document.createElement('textarea');
  area.value = text;
  area.readOnly = true;
  area.style.position = 'fixed';
  area.style.left = '-9999px';
  document.body.appendChild(area);
  area.select();
  try {
    return document.execCommand('copy');
  } catch {
    return false;
  } finally {
    area.remove();
  }
}

async function copyText(text: string): Promise<boolean> {
  try {
    await navigator.clipboard.writeText(text);
    return true;
  } catch {
    return copyWithTextArea(text);
  }
}

export function PublishedShareLinks({ publishId }: { publishId: string }) {
  const [copied, setCopied] = useState<'link' | 'embed' | null>(null);
  const [blocked, setBlocked] = useState(false);
  const timer = useRef<number | undefined>(undefined);
  useEffect(() => () => window.clearTimeout(timer.current), []);

  const copy = async (what: 'link' | 'embed') => {
    const origin = window.location.origin;
    const text = what === 'link' ? `${origin}/p/${encodeURIComponent(publishId)}` : embedCode(origin, publishId);
    if (!(await copyText(text))) {
      setBlocked(true);
      return;
    }
    setBlocked(false);
    setCopied(what);
    window.clearTimeout(timer.current);
    timer.current = window.setTimeout(() => setCopied(null), 2000);
  };

  return (
    <div className="flex flex-wrap items-center gap-2">
      <button type="button" className="qls-share-btn" onClick={() => void copy('link')}>
        {copied === 'link' ? 'Link copied' : 'Copy link'}
      </button>
      <button type="button" className="qls-share-btn" onClick={() => void copy('embed')}>
        {copied === 'embed' ? 'Embed code copied' : 'Copy embed code'}
      </button>
      {blocked && <span className="qls-page__meta text-xs">{BLOCKED}</span>}
    </div>
  );
}
