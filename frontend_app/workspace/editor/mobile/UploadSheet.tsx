import { Camera, FolderOpen, Images, Mic, X, type LucideIcon } from 'lucide-react';
import { useRef, type ChangeEvent } from 'react';
import { BottomSheet } from './BottomSheet';

export interface UploadSheetProps {
  onFiles: (files: File[]) => void;
  onRecord: () => void;
  onClose: () => void;
}

/** The phone's "Attach Files" sheet: camera, gallery, any file, or a voice note. */
export function UploadSheet({ onFiles, onRecord, onClose }: UploadSheetProps) {
  const camera = useRef<HTMLInputElement>(null);
  const gallery = useRef<HTMLInputElement>(null);
  const browse = useRef<HTMLInputElement>(null);
  const chosen = (event: ChangeEvent<HTMLInputElement>) => {
    const files = [...(event.target.files ?? [])];
    event.target.value = '';
    if (files.length === 0) return;
    onFiles(files);
    onClose();
  };
  const option = (title: string, description: string, Glyph: LucideIcon, onClick: () => void) => (
    <button type="button" className="mm-upload-option" onClick={onClick}>
      <Glyph size={20} aria-hidden="true" />
      <span className="mm-upload-option-text">
        <span className="mm-upload-option-title">{title}</span>
        <span className="mm-upload-option-desc">{description}</span>
      </span>
    </button>
  );
  return (
    <BottomSheet label="Attach files" className="mm-upload-sheet" onOverlay={onClose} onEscape={onClose}>
      <div className="mm-sheet-handle" aria-hidden="true" />
      <header className="mm-sheet-header">
        <span className="mm-sheet-title">Attach Files</span>
        <button type="button" className="mm-sheet-close" aria-label="Close" onClick={onClose}>
          <X size={16} aria-hidden="true" />
        </button>
      </header>
      <p className="mm-sheet-hint">Files are encrypted before upload</p>
      {option('Camera', 'Take a photo or video', Camera, () => camera.current?.click())}
      {option('Photo Library', 'Choose from your gallery', Images, () => gallery.current?.click())}
      {option('Browse Files', 'Select any file from storage', FolderOpen, () => browse.current?.click())}
      {option('Record Audio', 'Record a voice note', Mic, () => {
        onClose();
        onRecord();
      })}
      <input ref={camera} type="file" accept="image/*,video/*" capture="environment" multiple hidden onChange={chosen} />
      <input ref={gallery} type="file" accept="image/*,video/*" multiple hidden onChange={chosen} />
      <input ref={browse} type="file" multiple hidden onChange={chosen} />
    </BottomSheet>
  );
}
