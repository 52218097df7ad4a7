import { useCallback, useEffect, useRef, useState } from 'react';

export type RecorderState = 'idle' | 'recording' | 'recorded';

const PREFERRED_TYPES = ['audio/webm;codecs=opus', 'audio/webm'];

/** The clip type to ask the recorder for; empty leaves it to the recorder. */
export function chooseClipType(isTypeSupported: (type: string) => boolean): string {
  return PREFERRED_TYPES.find((type) => isTypeSupported(type)) ?? '';
}

/** The file a saved recording becomes. */
export function voiceNoteFile(clip: Blob, typedName: string, now: Date = new Date()): File {
  const name = typedName.trim() || `Voice note ${now.toLocaleString()}`;
  const extension = clip.type.includes('webm') ? 'webm' : 'm4a';
  return new File([clip], `${name}.${extension}`, { type: clip.type });
}

/**
 * The voice recorder. Each recording is a session of its own: a stop that arrives from an earlier
 * session (after a reset or a new start) is ignored, so a reset right after stopping stays idle.
 */
export function useVoiceRecorder(onFailure: (message: string) => void) {
  const [state, setState] = useState<RecorderState>('idle');
  const [clip, setClip] = useState<Blob | null>(null);
  const [name, setName] = useState('');
  const [elapsed, setElapsed] = useState(0);
  const recorder = useRef<MediaRecorder | null>(null);
  const timer = useRef<ReturnType<typeof setInterval>>(undefined);
  const session = useRef(0);

  const stopTimer = () => clearInterval(timer.current);

  const start = useCallback(async () => {
    const mine = ++session.current;
    try {
      const stream = await navigator.mediaDevices.getUserMedia({ audio: true });
      if (mine !== session.current) {
        stream.getTracks().forEach((track) => track.stop());
        return;
      }
      const type = chooseClipType((t) => typeof MediaRecorder.isTypeSupported === 'function' && MediaRecorder.isTypeSupported(t));
      const media = type ? new MediaRecorder(stream, { mimeType: type }) : new MediaRecorder(stream);
      const chunks: Blob[] = [];
      media.ondataavailable = (event) => {
        if (event.data.size > 0) chunks.push(event.data);
      };
      media.onstop = () => {
        stream.getTracks().forEach((track) => track.stop());
        if (mine !== session.current) return;
        stopTimer();
        setClip(new Blob(chunks, { type: type || media.mimeType || 'audio/webm' }));
        setState('recorded');
      };
      recorder.current = media;
      media.start();
      setState('recording');
      setElapsed(0);
      stopTimer();
      timer.current = setInterval(() => setElapsed((seconds) => seconds + 1), 1000);
    } catch {
      onFailure('Microphone permission denied');
    }
  }, [onFailure]);

  const stop = useCallback(() => {
    stopTimer();
    if (recorder.current?.state === 'recording') recorder.current.stop();
  }, []);

  const reset = useCallback(() => {
    session.current += 1;
    stopTimer();
    if (recorder.current?.state === 'recording') recorder.current.stop();
    recorder.current = null;
    setState('idle');
    setClip(null);
    setName('');
    setElapsed(0);
  }, []);

  useEffect(() => reset, [reset]);

  return { state, clip, name, setName, elapsed, start, stop, reset };
}

export type VoiceRecorder = ReturnType<typeof useVoiceRecorder>;
