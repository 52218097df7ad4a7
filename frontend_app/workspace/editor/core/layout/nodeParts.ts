import { isAttachmentLine, scalePicture, type MapNode, type NodePicture, type PictureSizes } from '../../../document';
import {
  dateBadgeSpace,
  footerRowHeight,
  iconPitch,
  tagBandHeight,
} from './layoutConstants';

/** A picture as drawn: its members with `w` and `h` replaced by the display size. */
export type DisplayedPicture = NodePicture & { thumb: string };

/** The measurements of one node that decide its box and what is drawn in it. */
export interface NodeParts {
  lines: string[];
  iconCount: number;
  urlCount: number;
  tags: string[];
  tagCount: number;
  link: { id: string; label: string } | null;
  hasCheckbox: boolean;
  hasProgress: boolean;
  hasNote: boolean;
  attachmentCount: number;
  hasDate: boolean;
  image: DisplayedPicture | null;
  leftPad: number;
  topMetaH: number;
  topTagH: number;
  imageBandH: number;
  footerH: number;
  visualTopExtra: number;
}

export interface NodePartsOptions {
  attachmentCount?: number;
  imageSizes?: PictureSizes | null;
}

/** The text's lines without attachment-link lines; an empty text is one empty line. */
export function visibleTextLines(text: unknown): string[] {
  const source = typeof text === 'string' ? text : '';
  if (source === '') return [''];
  const lines = source.indexOf('\n') === -1 ? [source] : source.split('\n');
  // Only a text that names an attachment can hold an attachment line.
  return source.includes('[Attachment:') ? lines.filter((line) => !isAttachmentLine(line)) : lines;
}

/** The text as the map shows it, trimmed: without its attachment lines. */
export function shownText(text: unknown): string {
  return visibleTextLines(text).join('\n').trim();
}

/** The first line the map shows of a text; empty when it shows none. */
export function firstShownLine(text: unknown): string {
  return visibleTextLines(text)[0] ?? '';
}

function listOf<T>(value: unknown): T[] {
  return Array.isArray(value) ? (value as T[]) : [];
}

function isPresent(value: unknown): boolean {
  return value !== null && value !== undefined;
}

function isFilledText(value: unknown): boolean {
  return typeof value === 'string' && value !== '';
}

function readLink(node: MapNode): NodeParts['link'] {
  const link = node.link;
  if (typeof link !== 'object' || link === null || !isFilledText(link.id)) return null;
  const label = typeof link.label === 'string' && link.label !== '' ? link.label : link.id;
  return { id: link.id, label };
}

function readPicture(node: MapNode, sizes: PictureSizes | null | undefined): DisplayedPicture | null {
  const picture = node.image;
  if (typeof picture !== 'object' || picture === null || !isFilledText(picture.thumb)) return null;
  return { ...(picture as DisplayedPicture), ...scalePicture(picture, sizes) };
}

export function nodeParts(node: MapNode, options: NodePartsOptions = {}): NodeParts {
  const iconCount = listOf(node.icons).length;
  const urlCount = listOf(node.urls).length;
  const tags = listOf<string>(node.tags);
  const link = readLink(node);
  const hasCheckbox = isPresent(node.checked);
  const hasProgress = isPresent(node.progress);
  const hasNote = typeof node.notes === 'string' && node.notes.trim() !== '';
  const attachmentCount = options.attachmentCount ?? listOf(node.attachments).length;
  const image = readPicture(node, options.imageSizes);
  const hasDate = isFilledText(node.startDate) || isFilledText(node.endDate);
  return {
    lines: visibleTextLines(node.text),
    iconCount,
    urlCount,
    tags,
    tagCount: tags.length,
    link,
    hasCheckbox,
    hasProgress,
    hasNote,
    attachmentCount,
    hasDate,
    image,
    leftPad: (hasCheckbox ? 22 : 0) + (iconCount > 0 ? iconPitch * iconCount + 2 : 0) + (hasProgress ? 38 : 0),
    topMetaH: hasNote || attachmentCount > 0 ? tagBandHeight : 0,
    topTagH: tags.length > 0 ? tagBandHeight : 0,
    imageBandH: image ? image.h + 6 : 0,
    footerH: footerRowHeight * ((link ? 1 : 0) + urlCount),
    visualTopExtra: hasDate ? dateBadgeSpace : 0,
  };
}
