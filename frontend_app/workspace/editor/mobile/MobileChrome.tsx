import type { LabelLibrary } from '../../../app/labels/useLabelLibrary';
import type { MapNode } from '../../document';
import type { RunEditorAction } from '../chrome/editorActions';
import { EditSheet } from './EditSheet';
import { MobileBottomBar } from './MobileBottomBar';
import { PropertySheet } from './PropertySheet';
import { UploadSheet } from './UploadSheet';
import type { MobileSheets } from './useMobileSheets';

export interface MobileChromeProps {
  sheets: MobileSheets;
  run: RunEditorAction;
  onBack: () => void;
  selectedNode: MapNode | undefined;
  selectedIsRoot: boolean;
  multiSelected: boolean;
  rename: { draft: string } | null;
  onRenameDraft: (text: string) => void;
  onCommitRename: () => void;
  onCancelRename: () => void;
  onColour: (colour: string | null) => void;
  onProgress: (value: number | null) => void;
  onSetTags: (names: string[]) => void;
  library: LabelLibrary;
  onFiles: (files: File[]) => void;
  securePanel?: { published: boolean; busy: boolean };
}

/** The phone layout below the canvas: the bottom bar and the sheets it opens. */
export function MobileChrome(props: MobileChromeProps) {
  const { sheets, run } = props;
  return (
    <>
      <MobileBottomBar
        run={run}
        onBack={props.onBack}
        selectedIsRoot={props.selectedIsRoot}
        rootAloneSelected={props.selectedIsRoot && !props.multiSelected}
        confirmingDelete={sheets.confirmingDelete}
        onConfirmingDelete={sheets.setConfirmingDelete}
        onRecord={() => run('recordVoiceNote')}
        propsOpen={sheets.propsOpen}
        onToggleProps={() => sheets.setPropsOpen(!sheets.propsOpen)}
      />
      {sheets.propsOpen && props.selectedNode && (
        <PropertySheet
          node={props.selectedNode}
          selectedIsRoot={props.selectedIsRoot}
          multiSelected={props.multiSelected}
          run={run}
          onColour={props.onColour}
          onProgress={props.onProgress}
          onSetTags={props.onSetTags}
          library={props.library}
          onOpenUpload={() => sheets.setUploadOpen(true)}
          securePanel={props.securePanel}
          onClose={() => sheets.setPropsOpen(false)}
        />
      )}
      {sheets.uploadOpen && <UploadSheet onFiles={props.onFiles} onRecord={() => run('recordVoiceNote')} onClose={() => sheets.setUploadOpen(false)} />}
      {props.rename && (
        <EditSheet draft={props.rename.draft} onDraft={props.onRenameDraft} onCommit={props.onCommitRename} onCancel={props.onCancelRename} />
      )}
    </>
  );
}
