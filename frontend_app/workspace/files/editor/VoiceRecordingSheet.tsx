import { useEffect, useMemo } from 'react';
import type { VoiceRecorder } from './useVoiceRecorder';

const twoDigits = (n: number) => String(n).padStart(2, '0');

/** Elapsed seconds as minutes and seconds, two digits each. */
export function formatElapsed(seconds: number): string {
  return `${twoDigits(Math.floor(seconds / 60))}:${twoDigits(seconds % 60)}`;
}

function ClipPlayer({ clip }: { clip: Blob }) {
  const url = useMemo(() => URL.createObjectURL(clip), [clip]);
  useEffect(() => () => URL.revokeObjectURL(url), [url]);
  return <audio controls src={url} className="w-full" />;
}

/** The bottom sheet that records a voice note and hands it over to be sealed and attached. */
export function VoiceRecordingSheet({ recorder, onSave, onClose }: { recorder: VoiceRecorder; onSave: () => void; onClose: () => void }) {
  const close = () => {
    recorder.reset();
    onClose();
  };
  const round = 'flex h-16 w-16 items-center justify-center rounded-full text-white shadow-lg';
  return (
    <>
      <div className="mm-overlay fixed inset-0 z-40 bg-slate-950/60" onClick={close} />
      <div
        role="dialog"
        aria-label="Record audio"
        className="mm-voice-sheet fixed inset-x-0 bottom-0 z-50 mx-auto flex max-w-md flex-col gap-4 rounded-t-2xl border border-slate-700 bg-surface-1 p-5 text-slate-100 shadow-2xl"
      >
        <header className="flex items-center justify-between">
          <h2 className="text-base font-semibold">Voice Recording</h2>
          <button type="button" className="rounded px-2 py-1 text-slate-300 hover:bg-surface-2" onClick={close}>
            Close
          </button>
        </header>
        {recorder.state === 'idle' && (
          <div className="flex flex-col items-center gap-2 text-sm text-slate-300">
            <button type="button" title="Start recording" aria-label="Start recording" className={`${round} bg-accent`} onClick={() => void recorder.start()}>
              ●
            </button>
            <p>Tap to start recording</p>
            <p className="text-xs text-slate-400">Audio is encrypted before upload</p>
          </div>
        )}
        {recorder.state === 'recording' && (
          <div className="flex flex-col items-center gap-2 text-sm text-slate-300">
            <p className="font-mono text-2xl tabular-nums text-slate-100">{formatElapsed(recorder.elapsed)}</p>
            <button type="button" title="Stop recording" aria-label="Stop recording" className={`${round} bg-red-600`} onClick={recorder.stop}>
              ■
            </button>
            <p>Recording… tap to stop</p>
          </div>
        )}
        {recorder.state === 'recorded' && recorder.clip && (
          <div className="flex flex-col gap-3 text-sm">
            <ClipPlayer clip={recorder.clip} />
            <input
              className="rounded border border-slate-600 bg-surface px-3 py-2 text-slate-100"
              placeholder="Name this recording…"
              value={recorder.name}
              onChange={(event) => recorder.setName(event.target.value)}
              onKeyDown={(event) => {
                if (event.key === 'Enter') onSave();
              }}
            />
            <div className="flex flex-wrap gap-2">
              <button type="button" className="rounded bg-accent px-3 py-1.5 text-white" onClick={onSave}>
                Save & Upload
              </button>
              <button type="button" className="rounded bg-surface-2 px-3 py-1.5 text-slate-200" onClick={recorder.reset}>
                Re-record
              </button>
              <button type="button" className="rounded bg-surface-2 px-3 py-1.5 text-slate-200" onClick={close}>
                Discard
              </button>
            </div>
          </div>
        )}
      </div>
    </>
  );
}
