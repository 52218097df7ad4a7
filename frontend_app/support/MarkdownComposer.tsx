import { useState } from 'react';
import { MessageMarkdown } from './MessageMarkdown';
import { BODY_MAX_LENGTH } from './messageTopics';

export interface MarkdownComposerProps {
  value: string;
  onChange: (value: string) => void;
  placeholder: string;
  rows: number;
}

export function MarkdownComposer({ value, onChange, placeholder, rows }: MarkdownComposerProps) {
  const [previewing, setPreviewing] = useState(false);
  return (
    <div className="flex flex-col gap-1">
      <div className="flex items-center justify-between text-xs text-slate-400">
        <span>Markdown supported</span>
        <button type="button" className="rounded px-2 py-0.5 hover:bg-surface-2" onClick={() => setPreviewing(!previewing)}>
          {previewing ? 'Edit' : 'Preview'}
        </button>
      </div>
      {previewing ? (
        <div className="rounded-lg border border-dashed border-slate-600 p-2" style={{ minHeight: `${rows * 1.6}rem` }}>
          <MessageMarkdown text={value} className="text-slate-200" />
        </div>
      ) : (
        <textarea
          className="w-full resize-y rounded-lg border border-slate-700 bg-surface px-2 py-1.5 text-sm text-slate-200"
          value={value}
          rows={rows}
          maxLength={BODY_MAX_LENGTH}
          placeholder={placeholder}
          aria-label={placeholder}
          onChange={(event) => onChange(event.target.value)}
        />
      )}
    </div>
  );
}
