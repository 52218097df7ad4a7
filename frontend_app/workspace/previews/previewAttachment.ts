import type { EncryptionMeta } from '../../storage/records';
import { FILE_ROLE } from '../files/vaultFileList';
import type { PreviewStats } from './previewStats';
import type { PreviewTheme } from './previewSvg';

export const PREVIEW_THEMES: readonly PreviewTheme[] = ['dark', 'light'];

/** The name ends in ".webp" whatever the picture's type: readers go by the role and the theme. */
export const vaultPreviewName = (theme: PreviewTheme) => `__vault_preview_${theme}.webp`;

const metaOf = (meta: unknown): Record<string, unknown> => (typeof meta === 'object' && meta !== null ? (meta as Record<string, unknown>) : {});

export const isVaultPreviewAttachment = (meta: unknown) => metaOf(meta).quillmoss_role === FILE_ROLE.vaultPreview;

export function previewThemeOf(meta: unknown): PreviewTheme | undefined {
  const theme = metaOf(meta).preview_theme;
  return theme === 'dark' || theme === 'light' ? theme : undefined;
}

const countOf = (value: unknown) => (typeof value === 'number' && Number.isFinite(value) ? value : 0);

export function previewStatsOf(meta: unknown): PreviewStats {
  const fields = metaOf(meta);
  return { nodeCount: countOf(fields.node_count), noteCount: countOf(fields.note_count), attachmentCount: countOf(fields.attachment_count) };
}

/** The plain members a preview attachment carries beside the sealing fields. */
export function previewAttachmentMeta(theme: PreviewTheme, stats: PreviewStats): EncryptionMeta {
  return {
    quillmoss_role: FILE_ROLE.vaultPreview,
    preview_theme: theme,
    node_count: stats.nodeCount,
    note_count: stats.noteCount,
    attachment_count: stats.attachmentCount,
  };
}
