import { forwardRef, useCallback, useEffect, useImperativeHandle, useLayoutEffect, useRef, useState } from 'react';
import { useThemeStore } from '../../app/stores/themeStore';
import { BoardBackgroundPicker } from './BoardBackgroundPicker';
import type { BoardConnection } from './BoardConnection';
import { BoardConnectionDialog, type ConnectionDraft } from './BoardConnectionDialog';
import { BoardContextMenu, type ContextMenuState } from './BoardContextMenu';
import { BOARD_DOCUMENT_VERSION, newBoardItemId, type BoardBackground, type BoardDocument } from './boardDocument';
import { BoardEngine } from './BoardEngine';
import type { Point } from './boardGeometry';
import { BoardItemDialog, type ItemDraft } from './BoardItemDialog';
import { BoardCard, BoardImage, BoardPdf, type BoardItem } from './boardItems';
import { boardStringColors } from './boardPalette';
import { BoardRegion } from './boardRegion';
import { BoardScene } from './BoardScene';
import { BoardToolbar } from './BoardToolbar';
import { BoardToolController, type BoardTool } from './BoardToolController';
import { BoardZoomReadout, ZoomPercent } from './BoardZoomReadout';
import './board.css';

export interface PickedImage {
  storedSrc: string;
  displaySrc: string;
}

export interface PickedPdf {
  storedSrc: string;
  thumbnailSrc: string;
  pageCount: number;
}

export interface BoardCanvasProps {
  title: string;
  versionLabel: string;
  data: BoardDocument;
  isDirty: boolean;
  saving: boolean;
  saveMsg: string;
  error: string;
  resolvedImageSrcs?: Record<string, string>;
  onPickImage: (file: File) => Promise<PickedImage>;
  onPickPdf: (file: File) => Promise<PickedPdf>;
  onBack?: () => void;
  onSave: (document: BoardDocument) => void;
}

export interface BoardCanvasHandle {
  captureCanvas: () => Promise<Blob | null>;
}

type ImagePlacement = { kind: 'add'; at: Point } | { kind: 'replace'; item: BoardImage; label: string };

const NO_MEDIA: Record<string, string> = {};
const withoutExtension = (name: string) => name.replace(/\.[^.]*$/, '');

/** The board editor: toolbar, canvas, context menu, dialogs and the background picker around one scene. */
export const BoardCanvas = forwardRef<BoardCanvasHandle, BoardCanvasProps>(function BoardCanvas(props, ref) {
  const { data, onSave, onPickImage, onPickPdf, resolvedImageSrcs = NO_MEDIA } = props;
  const themeMode = useThemeStore((s) => s.mode);
  const toggleMode = useThemeStore((s) => s.toggleMode);
  const lightMode = themeMode === 'light';

  const canvasRef = useRef<HTMLCanvasElement>(null);
  const engineRef = useRef<BoardEngine | null>(null);
  const sceneRef = useRef<BoardScene | null>(null);
  const controllerRef = useRef<BoardToolController | null>(null);
  const backgroundRef = useRef<BoardBackground | null>(data.background ?? null);
  const imagePlacement = useRef<ImagePlacement | null>(null);
  const pdfPlacement = useRef<Point | null>(null);
  const imageInput = useRef<HTMLInputElement>(null);
  const pdfInput = useRef<HTMLInputElement>(null);
  const onSaveRef = useRef(onSave);
  onSaveRef.current = onSave;

  const [tool, setToolState] = useState<BoardTool>('select');
  const [connColor, setConnColor] = useState<string>(boardStringColors[0].name);
  const [zoomPercent] = useState(() => new ZoomPercent());
  const [uploading, setUploading] = useState(false);
  const [backgroundOpen, setBackgroundOpen] = useState(false);
  const [background, setBackground] = useState<BoardBackground | null>(backgroundRef.current);
  const [itemDraft, setItemDraft] = useState<ItemDraft | null>(null);
  const [connectionDraft, setConnectionDraft] = useState<ConnectionDraft | null>(null);
  const [menu, setMenu] = useState<ContextMenuState | null>(null);

  /** Draws again the part of the world that `change` alters: what it marks before the change and after. */
  const redrawAround = (change: () => void, marked: (scene: BoardScene, region: BoardRegion) => void) => {
    const scene = sceneRef.current;
    if (!scene) return;
    const region = new BoardRegion();
    marked(scene, region);
    change();
    marked(scene, region);
    engineRef.current?.redrawRegion(region);
  };
  /** Draws the items again where they stand, with all that reaches into them. */
  const redrawFrames = (items: BoardItem[]) => {
    const scene = sceneRef.current;
    if (scene) engineRef.current?.redrawRegion(scene.framesRegion(items));
  };

  /** Hands the page the whole board as it now stands, with the camera and the background. */
  const emit = useCallback(() => {
    const scene = sceneRef.current;
    const engine = engineRef.current;
    if (!scene || !engine) return;
    const { cards, connections } = scene.toData();
    const document: BoardDocument = {
      version: BOARD_DOCUMENT_VERSION,
      cards,
      connections,
      view: { panX: engine.camera.x, panY: engine.camera.y, zoom: engine.camera.zoom },
    };
    if (backgroundRef.current) document.background = backgroundRef.current;
    onSaveRef.current(document);
  }, []);

  const openItemDialog = useCallback(
    (item: BoardItem, displaySrc?: string, label?: string) => {
      if (item.type === 'card') {
        setItemDraft({ item, title: item.title, body: item.body, color: item.color, storedSrc: '', displaySrc: '', label: '' });
        return;
      }
      const shown = displaySrc ?? (item.type === 'image' ? (resolvedImageSrcs[item.src] ?? item.src) : item.thumbnailSrc);
      setItemDraft({ item, title: '', body: '', color: 'default', storedSrc: item.src, displaySrc: shown, label: label ?? item.label });
    },
    [resolvedImageSrcs],
  );
  const openItemDialogRef = useRef(openItemDialog);
  openItemDialogRef.current = openItemDialog;

  const addCard = useCallback(
    (x: number, y: number) => {
      const card = BoardCard.fromJSON({ id: newBoardItemId('card'), x, y, title: 'New card', body: '', color: 'default' });
      sceneRef.current?.add(card);
      redrawFrames([card]);
      emit();
      openItemDialogRef.current(card);
    },
    [emit],
  );

  const chooseImage = (placement: ImagePlacement) => {
    imagePlacement.current = placement;
    imageInput.current?.click();
  };
  const choosePdf = (at: Point) => {
    pdfPlacement.current = at;
    pdfInput.current?.click();
  };
  const choosers = useRef({ chooseImage, choosePdf });
  choosers.current = { chooseImage, choosePdf };

  const openConnectionDialog = useCallback((connection: BoardConnection) => {
    const connections = sceneRef.current?.connections ?? [];
    const changing = connections.filter((other) => other.selected !== (other === connection));
    redrawAround(
      () => {
        for (const other of connections) other.selected = other === connection;
      },
      (scene, region) => scene.stringsRegion(changing, region),
    );
    setConnectionDraft({ connection, label: connection.label, color: connection.color });
  }, []);

  useLayoutEffect(() => {
    const canvas = canvasRef.current;
    if (!canvas) return;
    const engine = new BoardEngine(canvas, useThemeStore.getState().mode === 'light');
    const scene = new BoardScene();
    scene.loadData(data);
    engine.background = data.background ?? null;
    const controller = new BoardToolController(canvas, engine, scene);
    engineRef.current = engine;
    sceneRef.current = scene;
    controllerRef.current = controller;
    engine.onZoomChange = (value) => zoomPercent.set(value);
    if (data.view) engine.setView(data.view.panX, data.view.panY, data.view.zoom);
    else engine.fitToContent(scene.nodes, 80, true);
    zoomPercent.set(engine.camera.zoom);
    engine.onDraw = (ctx, camera, visible) => scene.draw(ctx, camera.zoom, visible);
    engine.onDrawWithin = (area, zoom) => scene.drawerWithin(area, zoom);
    engine.onDrawSketch = (ctx, camera, visible) => scene.drawSketch(ctx, camera.zoom, visible);
    engine.onDrawFloating = (ctx, camera) => scene.drawFloating(ctx, camera.zoom);
    engine.contentBounds = () => scene.contentBounds();
    engine.onDrawUI = (ctx) => controller.drawOverlay(ctx);
    scene.onPictureLoaded = (item) => engine.redrawRegion(scene.framesRegion([item]));
    controller.onToolChange = setToolState;
    controller.onChanged = emit;
    controller.onAddCard = addCard;
    controller.onAddImage = (x, y) => choosers.current.chooseImage({ kind: 'add', at: { x, y } });
    controller.onAddPdf = (x, y) => choosers.current.choosePdf({ x, y });
    controller.onEditNode = (item) => openItemDialogRef.current(item);
    controller.onEditConnection = openConnectionDialog;
    controller.onContextMenu = (left, top, item, connection, world) => setMenu({ left, top, item, connection, world });
    engine.invalidate();
    return () => {
      controller.destroy();
      engine.destroy();
      engineRef.current = null;
      sceneRef.current = null;
      controllerRef.current = null;
    };
    // The scene holds the board from the start; later documents from the page are not read again.
  }, []);

  useEffect(() => {
    sceneRef.current?.resolveImages(resolvedImageSrcs);
    engineRef.current?.invalidate();
  }, [resolvedImageSrcs]);

  useEffect(() => {
    if (engineRef.current) engineRef.current.lightMode = lightMode;
  }, [lightMode]);

  useEffect(() => {
    if (controllerRef.current) controllerRef.current.connColor = connColor;
  }, [connColor]);

  useImperativeHandle(ref, () => ({
    captureCanvas: () =>
      new Promise<Blob | null>((resolve) => {
        const canvas = canvasRef.current;
        if (!canvas || !engineRef.current) {
          resolve(null);
          return;
        }
        engineRef.current.render(true);
        try {
          canvas.toBlob((blob) => resolve(blob), 'image/webp', 0.75);
        } catch {
          resolve(null);
        }
      }),
  }));

  const imageChosen = async (file: File | undefined) => {
    const placement = imagePlacement.current;
    imagePlacement.current = null;
    if (!file || !placement) return;
    setUploading(true);
    try {
      const picked = await onPickImage(file);
      const scene = sceneRef.current;
      if (!scene) return;
      if (placement.kind === 'add') {
        const image = BoardImage.fromJSON({
          id: newBoardItemId('img'),
          x: placement.at.x - 100,
          y: placement.at.y - 90,
          src: picked.storedSrc,
          label: withoutExtension(file.name),
        });
        image._loadImg(picked.displaySrc);
        scene.add(image);
        redrawFrames([image]);
        emit();
        openItemDialog(image, picked.displaySrc);
      } else {
        placement.item.src = picked.storedSrc;
        placement.item.dropPicture();
        placement.item._loadImg(picked.displaySrc);
        redrawFrames([placement.item]);
        emit();
        openItemDialog(placement.item, picked.displaySrc, placement.label);
      }
    } catch (err) {
      console.error('Image upload failed', err);
    } finally {
      setUploading(false);
    }
  };

  const pdfChosen = async (file: File | undefined) => {
    const at = pdfPlacement.current;
    pdfPlacement.current = null;
    if (!file || !at) return;
    setUploading(true);
    try {
      const picked = await onPickPdf(file);
      const scene = sceneRef.current;
      if (!scene) return;
      const pdf = BoardPdf.fromJSON({
        id: newBoardItemId('pdf'),
        x: at.x,
        y: at.y,
        src: picked.storedSrc,
        thumbnailSrc: picked.thumbnailSrc,
        label: withoutExtension(file.name),
        pageCount: picked.pageCount,
      });
      scene.add(pdf);
      redrawFrames([pdf]);
      emit();
      openItemDialog(pdf, picked.thumbnailSrc);
    } catch (err) {
      console.error('PDF upload failed', err);
    } finally {
      setUploading(false);
    }
  };

  const saveItem = () => {
    if (!itemDraft) return;
    const { item } = itemDraft;
    if (item.type === 'card') {
      item.title = itemDraft.title;
      item.body = itemDraft.body;
      item.color = itemDraft.color;
    } else {
      item.label = itemDraft.label;
    }
    redrawFrames([item]);
    setItemDraft(null);
    emit();
  };

  const closeConnection = (save: boolean) => {
    if (!connectionDraft) return;
    const { connection } = connectionDraft;
    redrawAround(
      () => {
        if (save) {
          connection.label = connectionDraft.label;
          connection.color = connectionDraft.color;
        }
        connection.selected = false;
      },
      (scene, region) => scene.stringsRegion([connection], region),
    );
    setConnectionDraft(null);
    if (save) emit();
  };

  const chooseBackground = (chosen: BoardBackground | null) => {
    backgroundRef.current = chosen;
    setBackground(chosen);
    setBackgroundOpen(false);
    if (engineRef.current) engineRef.current.background = chosen;
    emit();
  };

  const pressInBoard = () => {
    setMenu(null);
    setBackgroundOpen(false);
    const selected = sceneRef.current?.connections.filter((c) => c.selected) ?? [];
    if (selected.length === 0) return;
    redrawAround(
      () => {
        for (const connection of selected) connection.selected = false;
      },
      (scene, region) => scene.stringsRegion(selected, region),
    );
  };

  /** A menu entry: the menu closes, then the action runs. */
  const fromMenu =
    <T = void,>(action: (value: T) => void) =>
    (value: T) => {
      setMenu(null);
      action(value);
    };

  return (
    <div className={`board-root${lightMode ? ' theme-light' : ''}`} onMouseDown={pressInBoard}>
      <BoardToolbar
        title={props.title}
        versionLabel={props.versionLabel}
        onBack={props.onBack}
        tool={tool}
        onTool={(next) => controllerRef.current?.setTool(next)}
        connColor={connColor}
        onConnColor={setConnColor}
        zoomReadout={<BoardZoomReadout zoom={zoomPercent} />}
        onFit={() => sceneRef.current && engineRef.current?.fitToContent(sceneRef.current.nodes)}
        background={
          <BoardBackgroundPicker
            background={background}
            open={backgroundOpen}
            onToggle={() => setBackgroundOpen((open) => !open)}
            onChoose={chooseBackground}
          />
        }
        lightMode={lightMode}
        onToggleTheme={toggleMode}
        isDirty={props.isDirty}
        saving={props.saving}
        saveMsg={props.saveMsg}
        error={props.error}
        onSave={emit}
      />
      <div className="board-stage">
        <canvas ref={canvasRef} aria-label="Evidence board" data-testid="board-canvas" />
      </div>
      <input
        ref={imageInput}
        type="file"
        accept="image/*"
        hidden
        data-testid="board-image-input"
        onChange={(event) => {
          const file = event.target.files?.[0];
          event.target.value = '';
          void imageChosen(file);
        }}
      />
      <input
        ref={pdfInput}
        type="file"
        accept=".pdf,application/pdf"
        hidden
        data-testid="board-pdf-input"
        onChange={(event) => {
          const file = event.target.files?.[0];
          event.target.value = '';
          void pdfChosen(file);
        }}
      />
      {menu && (
        <BoardContextMenu
          menu={menu}
          onAddCard={fromMenu(() => addCard(menu.world.x - 120, menu.world.y - 80))}
          onAddImage={fromMenu(() => chooseImage({ kind: 'add', at: menu.world }))}
          onAddPdf={fromMenu(() => choosePdf(menu.world))}
          onEdit={fromMenu((item: BoardItem) => openItemDialog(item))}
          onDuplicate={fromMenu((item: BoardItem) => {
            const copy = sceneRef.current?.duplicate(item);
            if (copy) redrawFrames([copy]);
            emit();
          })}
          onDelete={fromMenu((item: BoardItem) => {
            redrawAround(
              () => sceneRef.current?.remove(item),
              (scene, region) => scene.itemsRegion([item], region),
            );
            emit();
          })}
          onEditConnection={fromMenu(openConnectionDialog)}
          onDeleteConnection={fromMenu((connection: BoardConnection) => {
            redrawAround(
              () => sceneRef.current?.removeConnection(connection),
              (scene, region) => scene.stringsRegion([connection], region),
            );
            emit();
          })}
        />
      )}
      {itemDraft && (
        <BoardItemDialog
          // A picture still being opened when the dialog came up shows as soon as it is ready.
          draft={{ ...itemDraft, displaySrc: resolvedImageSrcs[itemDraft.displaySrc] ?? itemDraft.displaySrc }}
          onChange={setItemDraft}
          onCancel={() => setItemDraft(null)}
          onSave={saveItem}
          onReplaceImage={() => {
            if (itemDraft.item.type === 'image') chooseImage({ kind: 'replace', item: itemDraft.item, label: itemDraft.label });
          }}
        />
      )}
      {connectionDraft && (
        <BoardConnectionDialog
          draft={connectionDraft}
          onChange={setConnectionDraft}
          onCancel={() => closeConnection(false)}
          onSave={() => closeConnection(true)}
        />
      )}
      {uploading && (
        <div className="board-uploading" aria-live="polite">
          <div>
            <span className="board-spinner" />
            Encrypting &amp; uploading image…
          </div>
        </div>
      )}
    </div>
  );
});
