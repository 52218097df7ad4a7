type ShellApi = typeof import('../app/desktop/shellApi');

let shellApi: Promise<ShellApi> | null = null;

/**
 * Calls a desktop shell command with its camelCase argument object and resolves with the command's
 * JSON answer. The shell's script interface is loaded on first use, once; a command's failure
 * rejects with the shell's error text unchanged (for the local store "Not found: …" and the like).
 * In a browser, where there is no shell, every call rejects.
 */
export async function invokeCommand<T = unknown>(command: string, args?: Record<string, unknown>): Promise<T> {
  shellApi ??= import('../app/desktop/shellApi');
  const { invoke } = await shellApi;
  return invoke<T>(command, args);
}
