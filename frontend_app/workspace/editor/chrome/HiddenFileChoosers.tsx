import { forwardRef, useImperativeHandle, useRef, type ChangeEvent } from 'react';

export interface HiddenFileChoosersHandle {
  /** Asks for one picture for the node. */
  choosePicture: (nodeId: string) => void;
  /** Asks for any number of files for the selected node. */
  chooseFiles: () => void;
}

export interface HiddenFileChoosersProps {
  onPicture: (nodeId: string, file: File) => void;
  onFiles: (files: File[]) => void;
}

/**
 * The two invisible file inputs behind Alt+K, F6 and their buttons. Each is emptied after use, so
 * choosing the same file again still reports it.
 */
export const HiddenFileChoosers = forwardRef<HiddenFileChoosersHandle, HiddenFileChoosersProps>(function HiddenFileChoosers({ onPicture, onFiles }, ref) {
  const pictureInput = useRef<HTMLInputElement>(null);
  const filesInput = useRef<HTMLInputElement>(null);
  const pictureFor = useRef<string | null>(null);
  useImperativeHandle(ref, () => ({
    choosePicture: (nodeId) => {
      pictureFor.current = nodeId;
      pictureInput.current?.click();
    },
    chooseFiles: () => filesInput.current?.click(),
  }));
  const taken = (event: ChangeEvent<HTMLInputElement>): File[] => {
    const files = [...(event.target.files ?? [])];
    event.target.value = '';
    return files;
  };
  return (
    <>
      <input
        ref={pictureInput}
        type="file"
        accept="image/*"
        hidden
        onChange={(event) => {
          const [file] = taken(event);
          if (file && pictureFor.current) onPicture(pictureFor.current, file);
        }}
      />
      <input
        ref={filesInput}
        type="file"
        multiple
        hidden
        onChange={(event) => {
          const files = taken(event);
          if (files.length > 0) onFiles(files);
        }}
      />
    </>
  );
});
