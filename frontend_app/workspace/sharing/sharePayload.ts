import type { SharePayload } from './sharedImport';

const isObject = (value: unknown): value is Record<string, unknown> =>
  typeof value === 'object' && value !== null && !Array.isArray(value);

/** An opened share as the page uses it; a payload without a map is refused. */
export function readSharePayload(value: unknown): SharePayload {
  if (!isObject(value) || !isObject(value.tree) || !isObject(value.tree.root)) {
    throw new Error('This share does not hold a map this page can open.');
  }
  return {
    title: typeof value.title === 'string' ? value.title : '',
    tree: value.tree as unknown as SharePayload['tree'],
    exported_at: typeof value.exported_at === 'string' ? value.exported_at : '',
    source_vault_id: typeof value.source_vault_id === 'string' ? value.source_vault_id : '',
    include_attachments: value.include_attachments === true,
  };
}
