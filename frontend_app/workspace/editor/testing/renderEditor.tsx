// Mounts the whole editor over a document for tests, with quiet handlers for
// everything a test does not look at, and keeps what the editor last reported.
import { render } from '@testing-library/react';
import { vi } from 'vitest';
import type { MapDocument, MapNode } from '../../document';
import { MindMapEditor, type MindMapEditorProps } from '../MindMapEditor';

export function renderMindMapEditor(initialTree: MapDocument, props: Partial<MindMapEditorProps> = {}) {
  let latest: MapNode | null = null;
  let selection = initialTree.view_state?.selected_node_id;
  render(
    <MindMapEditor
      initialTree={initialTree}
      title="Trip"
      onTitleChange={vi.fn()}
      onSave={async () => true}
      saving={false}
      saveMsg={false}
      error=""
      titleChanged={false}
      onRenameTitle={vi.fn()}
      renamingTitle={false}
      onBack={vi.fn()}
      versionLabel="v1"
      versionTooltip=""
      onOpenVaultLink={vi.fn()}
      onTreeChange={(document) => {
        latest = document.root;
      }}
      onSelectionChange={(id) => {
        selection = id;
      }}
      {...props}
    />,
  );
  /** The root's child of this id in the latest tree the editor reported. */
  const node = (id: string) => latest!.children.find((child) => child.id === id)!;
  return { node, tree: () => latest!, selected: () => selection };
}
