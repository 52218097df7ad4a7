import { Lexer, type Token, type Tokens } from 'marked';

/** A task line: optional list marker, then "[", a state character, "]". */
export const taskLinePattern = /^\s*(?:(?:[-*+]|\d+[.)])[ \t]*)?\[([ xX])\](?=\s|$)/;
/** A task marker without a list marker in front. */
export const bareTaskMarkerPattern = /^[ \t]*\[([ xX])\](?=\s|$)/;
/** The line opening or closing a fenced code block. */
export const fencePattern = /^\s*(`{3,}|~{3,})/;

/** Calls `visit` for each line outside fenced code blocks, with its index. */
function forEachLineOutsideFences(lines: readonly string[], visit: (line: string, index: number) => void): void {
  let open: string | null = null;
  lines.forEach((line, index) => {
    const fence = fencePattern.exec(line);
    if (fence) {
      const char = fence[1][0];
      if (open === null) open = char;
      else if (open === char) open = null;
      return;
    }
    if (open === null) visit(line, index);
  });
}

/** Gives bare task markers outside code a list marker ("- "); answers the same text when none had to change. */
export function normalizeBareTasks(text: string): string {
  const lines = text.split('\n');
  let changed = false;
  forEachLineOutsideFences(lines, (line, index) => {
    if (!bareTaskMarkerPattern.test(line)) return;
    const indent = /^[ \t]*/.exec(line)![0];
    lines[index] = `${indent}- ${line.slice(indent.length)}`;
    changed = true;
  });
  return changed ? lines.join('\n') : text;
}

const newlines = (text: string) => {
  let count = 0;
  for (let i = text.indexOf('\n'); i >= 0; i = text.indexOf('\n', i + 1)) count += 1;
  return count;
};

/** The line index of each task item, in the order the rendered checkboxes appear. */
function collectTaskLines(tokens: readonly Token[], firstLine: number, into: number[]): void {
  let line = firstLine;
  for (const token of tokens) {
    if (token.type === 'list') {
      let itemLine = line;
      for (const item of (token as Tokens.List).items) {
        if (item.task) into.push(itemLine);
        collectTaskLines(item.tokens, itemLine, into);
        itemLine += newlines(item.raw);
      }
    } else if (token.type === 'blockquote') {
      collectTaskLines((token as Tokens.Blockquote).tokens, line, into);
    }
    line += newlines(token.raw);
  }
}

/**
 * The lines of a note that render as task checkboxes, in their order: the lines Markdown reads
 * as task items (so quoted tasks count and tasks in any code block do not).
 */
export function taskLineIndices(text: string): number[] {
  const lines: number[] = [];
  collectTaskLines(new Lexer({ gfm: true }).lex(normalizeBareTasks(text)), 0, lines);
  return lines;
}

// The marker of a task line, after quote marks, indentation and an optional list marker.
const TASK_MARKER = /^((?:[ \t]*>)*[ \t]*(?:(?:[-*+]|\d{1,9}[.)])[ \t]+)?)\[([ xX])\]/;

/** Flips the n-th rendered task (from 0) in its own line; nothing when there is no such task. */
export function toggleNthTask(text: string, n: number): string | undefined {
  if (n < 0) return undefined;
  const lineIndex = taskLineIndices(text)[n];
  if (lineIndex === undefined) return undefined;
  const lines = text.split('\n');
  const match = TASK_MARKER.exec(lines[lineIndex]);
  if (!match) return undefined;
  const at = match[1].length + 1;
  const line = lines[lineIndex];
  lines[lineIndex] = line.slice(0, at) + (match[2] === ' ' ? 'x' : ' ') + line.slice(at + 1);
  return lines.join('\n');
}
