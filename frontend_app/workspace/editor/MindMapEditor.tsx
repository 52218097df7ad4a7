import { forwardRef, useCallback, useEffect, useImperativeHandle, useLayoutEffect, useMemo, useRef, useState } from 'react';
import { useDensitySettings } from '../../app/stores/density';
import { useKeyboardLayout } from '../../app/stores/keyboardLayout';
import { isMac } from '../../app/stores/platformMac';
import { TourStepOverlay } from '../../app/tour/TourStepOverlay';
import { editorTourSteps } from '../../app/tour/tourSteps';
import { useThemeStore } from '../../app/stores/themeStore';
import { useUiPrefsStore } from '../../app/stores/uiPrefsStore';
import { normaliseLabelName } from '../../app/labels/labelList';
import { useLabelLibrary } from '../../app/labels/useLabelLibrary';
import { clampPictureSize, forEachNode, readDocumentIntoEditor, ROOT_ID, snapshotDocument, type MapDocument, type MapNode, type NodeAttachmentRef, type PictureSizes } from '../document';
import type { NodeFileService } from '../files/nodeFileServices';
import type { UploadProgress } from '../files/nodeFileUpload';
import { reachableBoxes } from './core/gestures';
import { editorLayoutFunction, editorPartsFunction, useMapLayout, type LayoutBox, type MapLayout } from './core/layout';
import * as ops from './core/operations';
import type { EditorState } from './core/operations';
import { findNode } from './core/tree';
import { useMapView } from './core/view/useMapView';
import { ZOOM_STEP } from './core/view/mapView';
import { MapCanvas, SceneStore, type MapCanvasProps, type MapRenderActions } from './render';
import { useCanvasPointer, type CanvasPointerActions } from './canvas/useCanvasPointer';
import { useMobileLayout } from './canvas/useMobileLayout';
import { fitView, panToShow } from './canvas/viewFitting';
import { ContextMenu } from './chrome/ContextMenu';
import type { EditorAction } from './chrome/editorActions';
import { DesktopTopBar } from './chrome/DesktopTopBar';
import { StatusBar } from './chrome/StatusBar';
import { notesFileSummary, type ToolbarState } from './chrome/toolbarButtons';
import './chrome/editorChrome.css';
import type { OnExport } from './exporting/EditorExportMenu';
import { resolveEditorKey } from './keyboard/editorKeys';
import { spatialNeighbour, type ArrowDirection } from './keyboard/spatialNavigation';
import { KeyToast } from './KeyToast';
import { NodeMediaPanels } from './nodeMedia/NodeMediaPanels';
import { useNodeMedia } from './nodeMedia/useNodeMedia';
import { ChoosingDialogs, ChoosingPickers, type ChoosingControlsProps, type ChoosingPanel } from './controls/ChoosingControls';
import { TrayDock } from './controls/TrayDock';
import type { LinkableVault } from './controls/VaultLinkDialog';
import { LabelsDialog } from './panels/LabelsDialog';
import { SearchBar } from './panels/SearchBar';
import { ShortcutsPanel } from './panels/ShortcutsPanel';
import { UrlDialog } from './panels/UrlDialog';
import { useMapSearch } from './panels/useMapSearch';
import { MobileChrome } from './mobile/MobileChrome';
import { MobileTopBar } from './mobile/MobileTopBar';
import { useMobileSheets } from './mobile/useMobileSheets';
import { useAutosave } from './saving/useAutosave';

const TOAST_MS = 1600;

export interface MindMapEditorProps {
  initialTree: MapDocument;
  title: string;
  onTitleChange: (title: string) => void;
  /** Stores the snapshot; resolves true when it was stored. */
  onSave: (document: MapDocument, title: string) => Promise<boolean>;
  saving: boolean;
  /** Set while the last action's success is shown. */
  saveMsg: boolean;
  error: string;
  titleChanged: boolean;
  onRenameTitle: () => void;
  renamingTitle: boolean;
  onBack: () => void;
  versionLabel: string;
  versionTooltip: string;
  onTreeChange?: (document: MapDocument) => void;
  onSelectionChange?: (id: string) => void;
  onShowHistory?: () => void;
  historyOpen?: boolean;
  onOpenVaultLink: (vaultId: string) => void;
  /** Reports whether the map holds changes that no save has started on. */
  onUnsavedChange?: (unsaved: boolean) => void;
  /** Writes the map in a file format and hands it to the user; without it there is no Export menu. */
  onExport?: OnExport;
  /** When the shown version was saved (ISO). */
  versionDate?: string;
  /** The open vault, which a node may not link to. */
  vaultId?: string;
  linkableVaults?: readonly LinkableVault[];
  linkableVaultsLoading?: boolean;
  /** Asks the page for the vaults a node may link to; without it nodes are not linked from here. */
  onRequestLinkableVaults?: () => void;
  /** The vault's node files; without it pictures stay in the map only and files cannot be added. */
  nodeFiles?: NodeFileService | null;
  /** The service's files per node id, newest first. */
  externalNodeAttachments?: ReadonlyMap<string, readonly NodeAttachmentRef[]>;
  /** Progress of the node files being sealed and uploaded. */
  uploadProgress?: UploadProgress | null;
  /** Whether the map is published and publishing runs; absent where the secure panel does not exist. */
  securePanel?: { published: boolean; busy: boolean };
  /** Opens the vault's files, share exports or publication (F7, F8, Shift+F8 and the toolbar). */
  onOpenSecurePanel?: (tab: 'attachments' | 'shares' | 'publish') => void;
  /** Writes the public copy again with the publication's last choices. */
  onPublishNow?: () => void;
}

const NO_SERVICE_FILES: ReadonlyMap<string, readonly NodeAttachmentRef[]> = new Map();

/** What the page may ask of the editor directly. */
export interface MindMapEditorHandle {
  /** Saves now (after a running save ends); resolves true when what was unsaved is stored. */
  saveNow(): Promise<boolean>;
}

type Panel = ChoosingPanel | 'labels' | 'search' | 'url' | 'shortcuts' | 'overflow' | 'export';

// Escape leaves these open: they close only through their own controls.
const KEPT_ON_ESCAPE: readonly Panel[] = ['dates', 'url', 'vaultLink', 'overflow'];
// While one of these menus is open, keys go to it and never to the map.
const KEY_TAKING_MENUS: readonly Panel[] = ['overflow', 'export'];

const ARROW_DIRECTIONS: Partial<Record<EditorAction, ArrowDirection>> = {
  navigateUp: 'up',
  navigateDown: 'down',
  navigateLeft: 'left',
  navigateRight: 'right',
};

function subtreeIds(root: MapNode, anchorId: string | null): ReadonlySet<string> | null {
  if (!anchorId) return null;
  const anchor = findNode(root, anchorId);
  if (!anchor) return null;
  const ids = new Set<string>();
  forEachNode(anchor.node, (node) => {
    ids.add(node.id);
  });
  return ids;
}

function isTextField(target: EventTarget | null): boolean {
  if (!(target instanceof HTMLElement)) return false;
  if (target.tagName === 'INPUT' || target.tagName === 'SELECT') return true;
  return target.tagName === 'TEXTAREA' && !target.classList.contains('mm-edit-textarea');
}

/** The mind-map editor: canvas, keys, pointer, view, autosave and the top bar. */
export const MindMapEditor = forwardRef<MindMapEditorHandle, MindMapEditorProps>(function MindMapEditor(props, ref) {
  const loaded = useMemo(() => readDocumentIntoEditor(props.initialTree), [props.initialTree]);
  const [state, setState] = useState<EditorState>(() => ops.createEditorState(loaded.root, loaded.selectedNodeId));
  const stateRef = useRef(state);
  const apply = useCallback((change: (current: EditorState) => EditorState) => {
    const next = change(stateRef.current);
    if (next === stateRef.current) return;
    stateRef.current = next;
    setState(next);
  }, []);

  const view = useMapView(props.initialTree.view_state);
  const [focusMode, setFocusMode] = useState(loaded.focusMode);
  const [focusAnchor, setFocusAnchor] = useState<string | null>(loaded.focusAnchorId);
  const [imageSizes, setImageSizes] = useState(loaded.imageSizes);
  // A pinned shortcuts card reopens with the editor.
  const [panels, setPanels] = useState<ReadonlySet<Panel>>(() => new Set(useUiPrefsStore.getState().shortcutsPinned ? ['shortcuts'] : []));
  const [toast, setToast] = useState<string | null>(null);
  const toastTimer = useRef<ReturnType<typeof setTimeout>>(undefined);
  const svgRef = useRef<SVGSVGElement>(null);
  const [scene] = useState(() => new SceneStore({ selectedId: loaded.selectedNodeId }));

  const partsFunction = useMemo(() => editorPartsFunction(imageSizes), [imageSizes]);
  const layout = useMapLayout(state.root, partsFunction);
  const layoutRef = useRef<MapLayout>(layout);
  layoutRef.current = layout;
  const layoutOf = useMemo(() => editorLayoutFunction(partsFunction), [partsFunction]);
  const reachable = useCallback(
    (): LayoutBox[] => reachableBoxes(layoutRef.current, stateRef.current.root, stateRef.current.rootFolds),
    [],
  );
  const focusSet = useMemo(() => (focusMode ? subtreeIds(state.root, focusAnchor) : null), [focusMode, focusAnchor, state.root]);

  // Before the browser gets control back: a name field opened (or closed) by a key must be there
  // (or gone) when the next key arrives. The drawing's own updates from here are then synchronous too.
  useLayoutEffect(() => {
    scene.set({
      selectedId: state.selectedId,
      multiSelection: new Set(state.multiSelection),
      rename: state.rename,
      focusSet,
    });
  }, [scene, state.selectedId, state.multiSelection, state.rename, focusSet]);

  const search = useMapSearch(state.root, panels.has('search'), (id) => {
    const before = stateRef.current.root;
    apply((s) => ops.selectNode(ops.revealNode(s, id), id));
    return stateRef.current.root !== before;
  });
  useEffect(() => scene.set({ searchHits: new Set(search.hits) }), [scene, search.hits]);
  const [searchFocus, setSearchFocus] = useState(0);

  const showToast = useCallback((text: string, durationMs = TOAST_MS) => {
    clearTimeout(toastTimer.current);
    setToast(text);
    toastTimer.current = setTimeout(() => setToast(null), durationMs);
  }, []);
  useEffect(() => () => clearTimeout(toastTimer.current), []);

  // --- Saving -------------------------------------------------------------------------------
  const propsRef = useRef(props);
  propsRef.current = props;
  const viewRef = useRef({ pan: view.pan, zoom: view.zoom, focusMode, focusAnchor });
  viewRef.current = { pan: view.pan, zoom: view.zoom, focusMode, focusAnchor };
  const snapshot = useCallback(
    (): MapDocument =>
      snapshotDocument({
        root: stateRef.current.root,
        selectedNodeId: stateRef.current.selectedId,
        focusAnchorId: viewRef.current.focusAnchor,
        focusMode: viewRef.current.focusMode,
        pan: viewRef.current.pan,
        zoom: viewRef.current.zoom,
        imageSizes,
      }),
    [imageSizes],
  );
  const running = useRef<Promise<boolean> | null>(null);
  const startSave = useCallback((): Promise<boolean> => {
    if (running.current) return running.current;
    const document = snapshot();
    apply(ops.markSaved);
    const save = propsRef.current.onSave(document, propsRef.current.title).finally(() => {
      running.current = null;
    });
    running.current = save;
    return save;
  }, [apply, snapshot]);

  const unsaved = state.changed || props.titleChanged;
  useImperativeHandle(
    ref,
    () => ({
      async saveNow() {
        if (running.current) await running.current.catch(() => false);
        return startSave();
      },
    }),
    [startSave],
  );
  useEffect(() => props.onUnsavedChange?.(state.changed), [props.onUnsavedChange, state.changed]);

  const autosaveMode = useThemeStore((s) => s.autosaveMode);
  const autosave = useCallback(() => void startSave(), [startSave]);
  useAutosave(autosaveMode, unsaved, props.saving, autosave, [
    state.root,
    props.title,
    view.pan.x,
    view.pan.y,
    view.zoom,
    focusMode,
    state.selectedId,
  ]);

  useEffect(() => props.onTreeChange?.(snapshot()), [props.onTreeChange, snapshot, state.root]);
  useEffect(() => props.onSelectionChange?.(state.selectedId), [props.onSelectionChange, state.selectedId]);

  // --- View ---------------------------------------------------------------------------------
  const areaSize = () => {
    const rect = svgRef.current?.getBoundingClientRect();
    return { width: rect?.width ?? 0, height: rect?.height ?? 0 };
  };
  const fit = useCallback(() => {
    const { width, height } = areaSize();
    const fitted = fitView(reachable(), width, height);
    if (fitted) view.applyView(fitted);
  }, [reachable, view]);

  const skipAutoPan = useRef(true);
  useEffect(() => {
    if (skipAutoPan.current) {
      skipAutoPan.current = false;
      return;
    }
    const box = layout.get(state.selectedId);
    const { width, height } = areaSize();
    if (!box || width === 0) return;
    const shift = panToShow(box, viewRef.current.pan, viewRef.current.zoom, width, height);
    view.nudgePan(shift.x, shift.y);
    // Only a new selection or layout pans; zooming and panning by hand do not.
  }, [state.selectedId, layout]);

  const toggleFocus = useCallback(() => {
    setFocusMode((on) => {
      if (!on) setFocusAnchor(stateRef.current.selectedId);
      return !on;
    });
  }, []);

  // --- Commands -----------------------------------------------------------------------------
  const togglePanel = useCallback((panel: Panel, open?: boolean) => {
    setPanels((current) => {
      const next = new Set(current);
      if (open ?? !next.has(panel)) next.add(panel);
      else next.delete(panel);
      return next;
    });
  }, []);

  const openSearch = useCallback(() => {
    togglePanel('search', true);
    setSearchFocus((request) => request + 1);
  }, [togglePanel]);

  const addNode = useCallback(
    (add: (s: EditorState) => ops.AddResult) => {
      apply((s) => {
        const result = add(s);
        return result.added ? ops.selectAndRename(result.state, result.added.id) : result.state;
      });
    },
    [apply],
  );

  const media = useNodeMedia({
    stateRef,
    root: state.root,
    apply,
    showToast,
    files: props.nodeFiles ?? null,
    serviceFiles: props.externalNodeAttachments ?? NO_SERVICE_FILES,
    layout,
    reachable,
    toCanvas: (x, y) => view.toCanvas(x, y, svgRef.current?.getBoundingClientRect() ?? { left: 0, top: 0 }),
    scene,
    renaming: () => stateRef.current.rename !== null,
  });
  const mediaActions = media.actions;
  // New sizes count as a change to save, without an undo step.
  const setPictureSizes = useCallback(
    (sizes: PictureSizes) => {
      setImageSizes({ S: clampPictureSize(sizes.S), M: clampPictureSize(sizes.M), L: clampPictureSize(sizes.L) });
      apply((s) => ({ ...s, changed: true }));
    },
    [apply],
  );
  // A choice goes to every node of the multi-selection, else to the selected node.
  const applyColour = useCallback(
    (colour: string | null) =>
      apply((s) => (s.multiSelection.length > 0 ? ops.setSelectionColour(s, colour) : ops.setNodeColour(s, s.selectedId, colour))),
    [apply],
  );
  const applyIcon = useCallback(
    (name: string | null) =>
      apply((s) => (s.multiSelection.length > 0 ? ops.toggleSelectionIcon(s, name) : ops.toggleIcon(s, s.selectedId, name))),
    [apply],
  );
  const [vaultLinkFor, setVaultLinkFor] = useState<string | null>(null);
  const openVaultLink = useCallback(() => {
    if (!propsRef.current.onRequestLinkableVaults) return;
    setVaultLinkFor(stateRef.current.selectedId);
    propsRef.current.onRequestLinkableVaults();
    togglePanel('vaultLink', true);
  }, [togglePanel]);
  const linkVault = useCallback(
    (vault: LinkableVault | null) => {
      const id = vaultLinkFor ?? stateRef.current.selectedId;
      apply((s) => ops.setVaultLink(s, id, vault));
      togglePanel('vaultLink', false);
    },
    [apply, togglePanel, vaultLinkFor],
  );

  const [contextMenu, setContextMenu] = useState<{ x: number; y: number; id: string } | null>(null);
  const mobileSheets = useMobileSheets();
  const runAction = useCallback(
    (action: EditorAction, shift = false, key = '') => {
      const s = stateRef.current;
      const node = s.selectedId;
      const multi = s.multiSelection.length > 0;
      const direction = ARROW_DIRECTIONS[action];
      if (direction) {
        const target = spatialNeighbour(node, direction, reachable(), focusMode ? focusSet : null);
        if (!target) return;
        apply((current) => {
          const selection = shift
            ? ops.setMultiSelection(current, [...new Set([...current.multiSelection, node, target])])
            : ops.clearMultiSelection(current);
          return ops.selectNode(selection, target);
        });
        return;
      }
      switch (action) {
        case 'save':
          void startSave();
          return;
        case 'commitNotes':
          mediaActions.commitNotes();
          return;
        case 'cancelRename':
          apply(ops.cancelRename);
          return;
        case 'typeIntoRename':
          apply((current) => ops.typeIntoRename(current, key, shift));
          return;
        case 'renameThenAddChild':
          // An emptied name removes its node and selects the parent, which then gets the child.
          apply(ops.commitRename);
          addNode((current) => ops.addChildTo(current, current.selectedId, undefined, layoutOf));
          return;
        case 'renameThenAddLeftChild':
          apply(ops.commitRename);
          addNode((current) => ops.addChildTo(current, ROOT_ID, 'left', layoutOf));
          return;
        case 'closeIconPicker':
          togglePanel('icons', false);
          return;
        case 'closeColourPicker':
          togglePanel('colour', false);
          return;
        case 'addChild':
          addNode((current) => ops.addChildTo(current, node, undefined, layoutOf));
          return;
        case 'addLeftChild':
          addNode((current) => ops.addChildTo(current, ROOT_ID, 'left', layoutOf));
          return;
        case 'addSibling':
          addNode((current) => ops.addSiblingAfter(current, node, layoutOf));
          return;
        case 'remove':
          apply((current) => (multi ? ops.removeSelection(current) : ops.removeNode(current, node)));
          return;
        case 'rename':
          apply((current) => ops.startRename(current, node));
          return;
        case 'openNotes':
          mediaActions.openNotes();
          return;
        case 'editNotes':
          mediaActions.openNotes(undefined, true);
          return;
        case 'addImage':
          mediaActions.chooseImage();
          return;
        case 'attachFiles':
          mediaActions.chooseFiles();
          return;
        case 'colourPicker':
          togglePanel('colour', true);
          return;
        case 'iconPicker':
          togglePanel('icons', true);
          return;
        case 'toggleFocus':
          toggleFocus();
          return;
        case 'shortcuts':
          togglePanel('shortcuts');
          return;
        case 'dates':
          togglePanel('dates');
          return;
        case 'url':
          togglePanel('url');
          return;
        case 'labels':
          togglePanel('labels');
          return;
        case 'search':
          openSearch();
          return;
        case 'vaultLink':
          openVaultLink();
          return;
        case 'escape':
          setPanels((current) => new Set(KEPT_ON_ESCAPE.filter((panel) => current.has(panel))));
          setContextMenu(null);
          mobileSheets.setUploadOpen(false);
          apply(ops.clearMultiSelection);
          return;
        case 'undo':
          apply(ops.undo);
          return;
        case 'redo':
          apply(ops.redo);
          return;
        case 'toggleFold':
          apply((current) => (multi ? ops.toggleFoldSelection(current) : ops.toggleFold(current, node)));
          return;
        case 'selectRoot':
          apply((current) => ops.selectNode(current, ROOT_ID));
          return;
        case 'checkbox':
          apply((current) => (multi ? ops.cycleSelectionCheckboxes(current) : ops.toggleCheckbox(current, node)));
          return;
        case 'progress':
          apply((current) => (multi ? ops.cycleSelectionProgress(current) : ops.cycleProgress(current, node)));
          return;
        case 'resetPosition':
          apply((current) => (multi ? ops.resetSelectionPositions(current) : ops.resetPosition(current, node)));
          return;
        case 'resetAllPositions':
          apply(ops.resetAllPositions);
          return;
        case 'autoAlign':
          apply((current) => ops.autoAlignSubtree(current, node));
          return;
        case 'zoomIn':
          view.zoomBy(ZOOM_STEP);
          return;
        case 'zoomOut':
          view.zoomBy(-ZOOM_STEP);
          return;
        case 'fitView':
          fit();
          return;
        case 'recordVoiceNote':
          mediaActions.openVoiceRecorder();
          return;
        case 'showHistory':
          togglePanel('export', false);
          propsRef.current.onShowHistory?.();
          return;
        case 'toggleTheme':
          useThemeStore.getState().toggleMode();
          return;
        case 'exportMenu':
          togglePanel('export');
          return;
        case 'overflowMenu':
          togglePanel('overflow');
          return;
        case 'vaultFiles':
          propsRef.current.onOpenSecurePanel?.('attachments');
          return;
        case 'sharesTab':
          propsRef.current.onOpenSecurePanel?.('shares');
          return;
        case 'publishTab':
          propsRef.current.onOpenSecurePanel?.('publish');
          return;
        case 'republish':
          propsRef.current.onPublishNow?.();
          return;
        default:
          return;
      }
    },
    [addNode, apply, fit, focusMode, focusSet, layoutOf, mediaActions, openSearch, openVaultLink, reachable, showToast, startSave, toggleFocus, togglePanel, view],
  );

  const keyContext = useRef({ notesOpen: false, iconPickerOpen: false, colourPickerOpen: false, focusMode: false });
  keyContext.current = { notesOpen: media.notesOpen, iconPickerOpen: panels.has('icons'), colourPickerOpen: panels.has('colour'), focusMode };
  const menuOpen = useRef(false);
  menuOpen.current =
    contextMenu !== null || KEY_TAKING_MENUS.some((panel) => panels.has(panel)) || mobileSheets.propsOpen || mobileSheets.uploadOpen;
  useEffect(() => {
    const onKeyDown = (event: KeyboardEvent) => {
      if (menuOpen.current) {
        // Keys belong to the open menu or sheet; the map behind it takes none.
        if (event.key === 'Escape') runAction('escape');
        return;
      }
      const s = stateRef.current;
      const result = resolveEditorKey(event, {
        ...keyContext.current,
        inTextField: isTextField(event.target),
        renaming: s.rename !== null,
        selectedIsRoot: s.selectedId === ROOT_ID,
        published: propsRef.current.securePanel?.published ?? false,
      });
      if (!result) return;
      if (result.preventDefault) event.preventDefault();
      if (result.toast) showToast(result.toast);
      runAction(result.action, event.shiftKey, event.key);
    };
    window.addEventListener('keydown', onKeyDown);
    return () => window.removeEventListener('keydown', onKeyDown);
  }, [runAction, showToast]);

  // --- Pointer ------------------------------------------------------------------------------
  const pointerActions = useMemo<CanvasPointerActions>(
    () => ({
      multiSelection: () => stateRef.current.multiSelection,
      clickNode: (id, toggle) => {
        if (toggle) apply((s) => ops.toggleInMultiSelection(s, id));
        else {
          apply((s) => ops.selectNode(ops.clearMultiSelection(s), id));
          togglePanel('colour', false);
        }
      },
      doubleClickNode: (id) => apply((s) => ops.startRename(ops.selectNode(s, id), id)),
      holdNode: (id) => {
        apply((s) => ops.selectNode(s, id));
        if (mobileLayoutRef.current) mobileSheets.setPropsOpen(true);
      },
      contextMenuNode: (id, at) => {
        apply((s) => ops.selectNode(s, id));
        // A phone's long press also reports a context menu; there the hold opens the properties.
        if (!mobileLayoutRef.current) setContextMenu({ x: at.x, y: at.y, id });
      },
      clickBackground: () => {
        togglePanel('colour', false);
        setContextMenu(null);
        if (!useUiPrefsStore.getState().shortcutsPinned) togglePanel('shortcuts', false);
      },
      pressBackground: () => apply(ops.clearMultiSelection),
      marqueeSelect: (ids) =>
        apply((s) => {
          const selected = ops.setMultiSelection(s, ids);
          return ids.length > 0 ? ops.selectNode(selected, ids[0]) : selected;
        }),
      endDrag: (drag) => apply((s) => ops.endNodeDrag(s, drag, layoutRef.current)),
    }),
    [apply, togglePanel, mobileSheets.setPropsOpen],
  );
  const mobileLayout = useMobileLayout();
  const mobileLayoutRef = useRef(mobileLayout);
  mobileLayoutRef.current = mobileLayout;
  useEffect(() => scene.set({ narrowScreen: mobileLayout }), [scene, mobileLayout]);
  const pointer = useCanvasPointer(svgRef, view, layoutRef, reachable, scene, pointerActions, mobileLayout);

  const renderActions = useMemo<MapRenderActions>(
    () => ({
      onToggleCheckbox: (id) => apply((s) => ops.toggleCheckbox(s, id)),
      onCycleProgress: (id) => apply((s) => ops.cycleProgress(s, id)),
      onToggleFold: (id) => apply((s) => ops.toggleFold(s, id)),
      onToggleRootFold: (side) => apply((s) => ops.toggleRootFold(s, side)),
      onOpenPicture: (id) => {
        apply((s) => ops.selectNode(s, id));
        mediaActions.openFullPicture(id);
      },
      onOpenVaultLink: (id) => propsRef.current.onOpenVaultLink(id),
      onRenameDraftChange: (draft) => apply((s) => ops.setRenameDraft(s, draft)),
      onCommitRename: () => apply(ops.commitRename),
      onCancelRename: () => apply(ops.cancelRename),
    }),
    [apply, mediaActions],
  );

  const labelLibrary = useLabelLibrary();
  const labelColour = useMemo(() => {
    const colours = new Map(labelLibrary.labels.map((label) => [label.name, label.color]));
    return (name: string) => colours.get(normaliseLabelName(name));
  }, [labelLibrary.labels]);

  const canvasDrawing: MapCanvasProps = {
    root: state.root,
    layout,
    pan: view.pan,
    zoom: view.zoom,
    rootFolds: state.rootFolds,
    scene,
    actions: renderActions,
    labelColour,
  };
  const canvasDrawingRef = useRef(canvasDrawing);
  canvasDrawingRef.current = canvasDrawing;
  const wholeMap = useCallback(() => canvasDrawingRef.current, []);

  const selectedNode = useMemo(() => findNode(state.root, state.selectedId)?.node, [state.root, state.selectedId]);
  const selectedColour = typeof selectedNode?.color === 'string' && selectedNode.color !== '' ? selectedNode.color : null;
  // Kept while the node is unchanged, so the trays skip redrawing their glyphs.
  const selectedIcons = useMemo(() => (Array.isArray(selectedNode?.icons) ? selectedNode.icons.map(String) : []), [selectedNode]);
  const linkTarget = vaultLinkFor && panels.has('vaultLink') ? findNode(state.root, vaultLinkFor)?.node : selectedNode;
  const linkedVault = linkTarget?.link?.type === 'vault' ? { id: linkTarget.link.id, label: linkTarget.link.label } : null;

  const theme = useThemeStore((s) => s.mode) === 'light' ? 'light' : 'dark';
  const densityPreset = useUiPrefsStore((s) => s.densityPreset);
  const density = useDensitySettings();
  const layoutName = useKeyboardLayout();
  const run = useCallback((action: EditorAction) => runAction(action), [runAction]);
  const selectedIsRoot = state.selectedId === ROOT_ID;
  const multiSelected = state.multiSelection.length > 0;
  const shownNodes = useMemo(() => reachableBoxes(layout, state.root, state.rootFolds).length, [layout, state.root, state.rootFolds]);
  const openNames = useMemo(() => new Set<string>([...panels, ...(props.historyOpen ? ['history'] : [])]), [panels, props.historyOpen]);
  const toolbarState: ToolbarState = {
    layout: layoutName,
    onMac: isMac,
    canUndo: state.history.index > 0,
    canRedo: state.history.index < state.history.entries.length - 1,
    selectedIsRoot,
    rootAloneSelected: selectedIsRoot && !multiSelected,
    focusMode,
    open: openNames,
    vaultLink: props.onRequestLinkableVaults ? { linkedLabel: linkedVault ? linkedVault.label || linkedVault.id : null } : undefined,
    notesFiles: notesFileSummary(selectedNode?.attachments ?? []),
    securePanel: props.securePanel,
    historyOffered: props.onShowHistory !== undefined,
    exportOffered: props.onExport !== undefined,
    theme,
    large: densityPreset === 'large',
  };
  const save = {
    onSave: () => void startSave(),
    saving: props.saving,
    unsaved: state.changed,
    saveSucceeded: props.saveMsg,
    error: props.error,
  };
  const choosing: ChoosingControlsProps = {
    colour: selectedColour,
    icons: selectedIcons,
    startDate: selectedNode?.startDate ?? null,
    endDate: selectedNode?.endDate ?? null,
    linkedVaultId: linkedVault?.id ?? null,
    open: panels as ReadonlySet<ChoosingPanel>,
    onToggle: togglePanel,
    onColour: applyColour,
    onIcon: applyIcon,
    onDates: (start, end) => apply((s) => ops.setDates(s, s.selectedId, start, end)),
    vaultLink: props.onRequestLinkableVaults && {
      currentVaultId: props.vaultId ?? '',
      vaults: props.linkableVaults ?? [],
      loading: props.linkableVaultsLoading ?? false,
      onPick: linkVault,
      onRemove: () => linkVault(null),
    },
    showToast,
  };
  const contextFound = contextMenu ? findNode(state.root, contextMenu.id) : undefined;
  const siblings = contextFound?.parent?.children ?? [];

  return (
    <div
      className="mm-root"
      data-density={densityPreset}
      data-toolbar-labels={String(density.toolbarLabels)}
      data-shortcuts={String(density.buttonShortcuts)}
      data-layout={mobileLayout ? 'mobile' : 'desktop'}
    >
      {mobileLayout ? (
        <MobileTopBar
          title={props.title}
          versionLabel={props.versionLabel}
          versionTooltip={props.versionTooltip}
          save={save}
          theme={theme}
          onToggleTheme={() => run('toggleTheme')}
        />
      ) : (
        <DesktopTopBar
          title={props.title}
          onTitleChange={props.onTitleChange}
          titleChanged={props.titleChanged}
          onRenameTitle={props.onRenameTitle}
          renamingTitle={props.renamingTitle}
          versionLabel={props.versionLabel}
          versionTooltip={props.versionTooltip}
          onBack={props.onBack}
          save={save}
          state={toolbarState}
          run={run}
          density={densityPreset}
          nodeColour={selectedColour}
          choosing={choosing}
          overflowOpen={panels.has('overflow')}
          onCloseOverflow={() => togglePanel('overflow', false)}
          exportMenu={
            panels.has('export') && props.onExport
              ? {
                  title: props.title,
                  versionLabel: props.versionLabel,
                  versionDate: props.versionDate ?? '',
                  snapshot,
                  wholeMap,
                  onExport: props.onExport,
                  showToast,
                  onClose: () => togglePanel('export', false),
                }
              : undefined
          }
        />
      )}
      <TrayDock currentColour={selectedColour} currentIcons={selectedIcons} onColour={applyColour} onIcon={applyIcon}>
        <div className="mm-canvas-area" style={{ cursor: pointer.grabbing ? 'grabbing' : undefined }}>
          <MapCanvas
            ref={svgRef}
            {...canvasDrawing}
            drawNearViewportOnly
            marquee={pointer.marquee}
            data-zoom={view.zoom}
            pictureAddress={media.pictureAddress}
            {...pointer.handlers}
            {...media.canvasHandlers}
          />
          <NodeMediaPanels
            media={media}
            root={state.root}
            layout={layout}
            pan={view.pan}
            zoom={view.zoom}
            labelColour={labelColour}
            uploadProgress={props.uploadProgress ?? null}
            pictureSizes={imageSizes}
            onPictureSizes={setPictureSizes}
          />
          {panels.has('search') && <SearchBar search={search} focusRequest={searchFocus} onClose={() => togglePanel('search', false)} />}
          <ShortcutsPanel open={panels.has('shortcuts')} onClose={() => togglePanel('shortcuts', false)} />
          <UrlDialog
            open={panels.has('url')}
            urls={selectedNode?.urls ?? []}
            onAdd={(entry) => apply((s) => ops.addUrl(s, s.selectedId, entry))}
            onRemove={(index) => apply((s) => ops.removeUrl(s, s.selectedId, index))}
            onClose={() => togglePanel('url', false)}
          />
          <LabelsDialog
            open={panels.has('labels')}
            nodeText={typeof selectedNode?.text === 'string' ? selectedNode.text : ''}
            tags={selectedNode?.tags ?? []}
            onSetTags={(names) => apply((s) => ops.setTags(s, s.selectedId, names))}
            library={labelLibrary}
            onClose={() => togglePanel('labels', false)}
            asSheet={mobileLayout}
          />
          {mobileLayout && (
            <ChoosingPickers {...choosing} colourClassName="mm-mobile-icon-picker-wrap" iconClassName="mm-mobile-icon-picker-wrap" />
          )}
          <KeyToast text={toast} />
        </div>
      </TrayDock>
      {!mobileLayout && density.statusBarVisible && (
        <StatusBar
          shownNodes={shownNodes}
          multiSelected={state.multiSelection.length}
          selectedText={typeof selectedNode?.text === 'string' ? selectedNode.text : ''}
        />
      )}
      {mobileLayout && (
        <MobileChrome
          sheets={mobileSheets}
          run={run}
          onBack={props.onBack}
          selectedNode={selectedNode}
          selectedIsRoot={selectedIsRoot}
          multiSelected={multiSelected}
          rename={state.rename}
          onRenameDraft={(draft) => apply((s) => ops.setRenameDraft(s, draft))}
          onCommitRename={() => apply(ops.commitRename)}
          onCancelRename={() => apply(ops.cancelRename)}
          onColour={(colour) => apply((s) => ops.setNodeColour(s, s.selectedId, colour))}
          onProgress={(value) => apply((s) => ops.setProgress(s, s.selectedId, value))}
          onSetTags={(names) => apply((s) => ops.setTags(s, s.selectedId, names))}
          library={labelLibrary}
          onFiles={(chosen) => void mediaActions.attachFilesToSelected(chosen)}
          securePanel={props.securePanel}
        />
      )}
      {contextFound && (
        <ContextMenu
          x={contextMenu!.x}
          y={contextMenu!.y}
          node={contextFound.node}
          hasPreviousSibling={contextFound.index > 0}
          hasNextSibling={contextFound.index < siblings.length - 1}
          vaultLinksOffered={props.onRequestLinkableVaults !== undefined}
          pictureSizes={imageSizes}
          host={{
            apply,
            run,
            // The menu's node is the selected one: the right click selected it.
            picture: {
              setSize: (_id, size) => mediaActions.setPictureSize(size),
              remove: () => mediaActions.removePicture(),
              openSizes: mediaActions.openPictureSizes,
            },
            duplicate: (id) =>
              void ops.duplicateSubtree(id, {
                current: () => stateRef.current,
                apply,
                copyAttachment: async (entry, nodeId) => (propsRef.current.nodeFiles ? propsRef.current.nodeFiles.copy(entry, nodeId) : null),
                setCopying: () => undefined,
                showToast,
              }),
          }}
          onClose={() => setContextMenu(null)}
        />
      )}
      <ChoosingDialogs {...choosing} />
      <TourStepOverlay steps={editorTourSteps} />
    </div>
  );
});
