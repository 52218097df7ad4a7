// JSON writing that survives any depth. The engines' own JSON.stringify
// recurses once per level and overflows the call stack on a chain of a few
// thousand nodes, so a map made that deep could never be saved. The iterative
// writer below gives exactly the text JSON.stringify gives (stored bytes are
// read by other programs), and is used only when the native one runs out of
// stack, since the native one is faster on every ordinary map.

type Container = Record<string, unknown> | unknown[];

interface OpenContainer {
  value: Container;
  keys: string[] | null;
  next: number;
  wroteMember: boolean;
  indent: string;
}

function gapOf(space: number | string | undefined): string {
  if (typeof space === 'number') return ' '.repeat(Math.max(0, Math.min(10, Math.trunc(space))));
  if (typeof space === 'string') return space.slice(0, 10);
  return '';
}

/** What JSON.stringify writes for a member: after toJSON and unwrapping boxed primitives. */
function resolve(holderKey: string, value: unknown): unknown {
  if ((typeof value === 'object' && value !== null) || typeof value === 'bigint') {
    const toJSON = (value as { toJSON?: unknown }).toJSON;
    if (typeof toJSON === 'function') value = toJSON.call(value, holderKey);
  }
  if (value instanceof Number) return Number(value);
  if (value instanceof String) return String(value);
  if (value instanceof Boolean) return value.valueOf();
  return value;
}

/** The text of a value that is not a container; undefined when the member is left out. */
function primitiveText(value: unknown): string | undefined {
  if (value === null) return 'null';
  switch (typeof value) {
    case 'string':
      return JSON.stringify(value);
    case 'number':
      return Number.isFinite(value) ? String(value) : 'null';
    case 'boolean':
      return value ? 'true' : 'false';
    case 'bigint':
      throw new TypeError('Do not know how to serialize a BigInt');
    default:
      return undefined;
  }
}

function isContainer(value: unknown): value is Container {
  return typeof value === 'object' && value !== null;
}

/** JSON.stringify (without a replacer) written with an explicit stack. */
export function stringifyIteratively(value: unknown, space?: number | string): string | undefined {
  const gap = gapOf(space);
  const colon = gap ? ': ' : ':';
  const root = resolve('', value);
  if (!isContainer(root)) return primitiveText(root);

  const out: string[] = [];
  const open: OpenContainer[] = [];
  const onPath = new Set<unknown>();
  const enter = (container: Container, indent: string) => {
    if (onPath.has(container)) throw new TypeError('Converting circular structure to JSON');
    onPath.add(container);
    open.push({ value: container, keys: Array.isArray(container) ? null : Object.keys(container), next: 0, wroteMember: false, indent });
  };
  enter(root, '');

  while (open.length > 0) {
    const top = open[open.length - 1]!;
    const isArray = top.keys === null;
    const length = isArray ? (top.value as unknown[]).length : top.keys!.length;
    if (top.next >= length) {
      if (!top.wroteMember) out.push(isArray ? '[]' : '{}');
      else out.push(gap ? `\n${top.indent}${isArray ? ']' : '}'}` : isArray ? ']' : '}');
      onPath.delete(top.value);
      open.pop();
      continue;
    }
    const index = top.next;
    top.next += 1;
    const key = isArray ? String(index) : top.keys![index]!;
    const member = resolve(key, (top.value as Record<string, unknown>)[key]);
    const text = isContainer(member) ? null : primitiveText(member);
    if (text === undefined && !isArray) continue;

    const inner = top.indent + gap;
    const separator = gap ? `\n${inner}` : '';
    out.push(top.wroteMember ? `,${separator}` : `${isArray ? '[' : '{'}${separator}`);
    top.wroteMember = true;
    if (!isArray) out.push(JSON.stringify(key) + colon);
    if (text === null) enter(member as Container, inner);
    else out.push(text ?? 'null');
  }
  return out.join('');
}

// Chromium and WebKit say "Maximum call stack size exceeded", Firefox "too much recursion".
function ranOutOfStack(error: unknown): boolean {
  return error instanceof Error && /call stack|too much recursion/i.test(error.message);
}

/** JSON.stringify's text for any depth of nesting. */
export function stringifyJson(value: unknown, space?: number | string): string | undefined {
  try {
    return JSON.stringify(value, null, space);
  } catch (error) {
    if (!ranOutOfStack(error)) throw error;
    return stringifyIteratively(value, space);
  }
}

/** A deep copy through JSON (members whose value is undefined disappear), at any depth. */
export function copyThroughJson<T>(value: T): T {
  return JSON.parse(stringifyJson(value)!) as T;
}
