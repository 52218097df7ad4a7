/** A web link shown as a footer row of a node. */
export interface NodeUrl {
  url: string;
  label: string;
}

/** A link from a node to another vault; `label` is the title when linked. */
export interface VaultLink {
  type: 'vault';
  id: string;
  label: string;
}

export type PicturePreset = 'S' | 'M' | 'L';

/** A node's picture: a small WebP thumbnail plus the sealed full-size file. */
export interface NodePicture {
  thumb?: string;
  w: number;
  h: number;
  name?: string;
  attachment_id?: string | null;
  /** Absent means "S"; "S" is never stored. */
  size?: 'M' | 'L';
}

/** One sealed file attached to a node ("local-" ids carry their bytes inline). */
export interface NodeAttachmentRef {
  attachment_id: string;
  preview_attachment_id: string | null;
  name: string;
  content_type: string;
  size_bytes: number;
  preview_content_type: string | null;
  preview_kind?: 'image' | 'card';
  uploaded_at: string;
  inline_data_base64?: string;
  inline_preview_data_base64?: string;
}

/**
 * One node of the map. Only `id`, `text` and `children` are written by every
 * writer; normalisation supplies the lists and the null members. Members this
 * type does not know are carried along untouched.
 */
export interface MapNode {
  id: string;
  text: string;
  children: MapNode[];
  collapsed?: boolean;
  notes?: string;
  color?: string | null;
  icons?: string[];
  checked?: boolean | null;
  progress?: number | null;
  startDate?: string | null;
  endDate?: string | null;
  urls?: NodeUrl[];
  tags?: string[];
  attachments?: NodeAttachmentRef[];
  /** Read only on children of the root: "left" puts the subtree on the left. */
  side?: string;
  customX?: number;
  customY?: number;
  image?: NodePicture | null;
  link?: VaultLink | null;
}

/** Long side in pixels of a picture shown at each preset. */
export interface PictureSizes {
  S: number;
  M: number;
  L: number;
}

/** The view as the user left it, in the order the editor writes it. */
export interface MapViewState {
  pan_x: number;
  pan_y: number;
  zoom: number;
  focus_mode: boolean;
  focus_anchor_id: string | null;
  selected_node_id: string;
}

export interface MapDocument {
  version: 'tree';
  root: MapNode;
  view_state?: MapViewState;
  image_sizes?: PictureSizes;
}

export interface Point {
  x: number;
  y: number;
}
