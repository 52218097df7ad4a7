import { stringifyJson, type MapNode } from '../workspace/document';
import { finishImportedRoot } from './importedNode';
import { assertJsonPartCount } from './importPartCounts';

const FORMAT_MARKER = 'quorrelstead-tree';
const FORMAT_VERSION = 1;

/** The loss-free export: the whole tree under `root`, pretty-printed. */
export function serializeNativeExport(root: MapNode): string {
  return stringifyJson(
    {
      format: FORMAT_MARKER,
      version: FORMAT_VERSION,
      exported_at: new Date().toISOString(),
      root,
    },
    2,
  )!;
}

function isObject(value: unknown): value is Record<string, unknown> {
  return typeof value === 'object' && value !== null && !Array.isArray(value);
}

export function parseNativeExport(text: string, title: string): MapNode {
  assertJsonPartCount(text);
  let parsed: unknown;
  try {
    parsed = JSON.parse(text);
  } catch {
    throw new Error('Invalid .qlstead file: not valid JSON');
  }
  if (!isObject(parsed) || parsed.format !== FORMAT_MARKER) {
    throw new Error('Invalid .qlstead file: missing format marker');
  }
  const { version, root } = parsed;
  if (typeof version !== 'number' || version > FORMAT_VERSION) {
    throw new Error(`Unsupported .qlstead version: ${String(version)}`);
  }
  if (!isObject(root) || !Array.isArray(root.children)) {
    throw new Error('Invalid .qlstead file: no root node');
  }
  return finishImportedRoot(root as unknown as MapNode, title);
}
