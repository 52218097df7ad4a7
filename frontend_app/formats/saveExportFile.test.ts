// @vitest-environment jsdom
import { DESKTOP_BRIDGE_NAME } from '../app/platform';
import { encodeFileNameHeader, saveExportFile } from './saveExportFile';

const bridgeHost = window as unknown as Record<string, unknown>;

afterEach(() => {
  delete bridgeHost[DESKTOP_BRIDGE_NAME];
  vi.useRealTimers();
  vi.restoreAllMocks();
});

describe('file name header', () => {
  it.each(['Plan — v2.md', 'plain.qlstead', 'Ünïcödé 😀.mm', ''])('is the Base64 of the UTF-8 bytes of %j', (name) => {
    expect(encodeFileNameHeader(name)).toBe(Buffer.from(name, 'utf8').toString('base64'));
  });
});

describe('saving on the desktop', () => {
  function installBridge(answer: () => Promise<unknown>) {
    const invoke = vi.fn((_command: string, _payload?: unknown, _options?: unknown) => answer());
    bridgeHost[DESKTOP_BRIDGE_NAME] = { invoke };
    return invoke;
  }

  it('sends the bytes raw with the encoded name and reports the saved path', async () => {
    const invoke = installBridge(async () => '/home/u/Plan — v2.md');
    const result = await saveExportFile(new Blob([new Uint8Array([0, 1, 255])]), 'Plan — v2.md');
    expect(result).toEqual({ status: 'saved', path: '/home/u/Plan — v2.md' });
    const [command, payload, options] = invoke.mock.calls[0]!;
    expect(command).toBe('save_export_file');
    expect([...(payload as Uint8Array)]).toEqual([0, 1, 255]);
    expect(options).toEqual({ headers: { 'x-file-name': encodeFileNameHeader('Plan — v2.md') } });
  });

  it('reports a cancelled dialog and suggests "export" without a name', async () => {
    const invoke = installBridge(async () => null);
    expect(await saveExportFile(new Blob(['x']))).toEqual({ status: 'cancelled' });
    expect(invoke.mock.calls[0]![2]).toEqual({ headers: { 'x-file-name': encodeFileNameHeader('export') } });
  });

  it("rejects with the shell's error text", async () => {
    installBridge(() => Promise.reject('could not write /root/x.md: Permission denied'));
    await expect(saveExportFile(new Blob(['x']), 'x.md')).rejects.toBe('could not write /root/x.md: Permission denied');
  });
});

describe('saving in a browser', () => {
  it('answers at once, clicks a download link 50 ms later and revokes its address 10 s after', async () => {
    vi.useFakeTimers();
    const createObjectURL = vi.fn(() => 'blob:download-1');
    const revokeObjectURL = vi.fn();
    Object.assign(URL, { createObjectURL, revokeObjectURL });
    const clicks: Array<[string, string]> = [];
    vi.spyOn(HTMLAnchorElement.prototype, 'click').mockImplementation(function (this: HTMLAnchorElement) {
      clicks.push([this.href, this.download]);
    });

    expect(await saveExportFile(new Blob(['x']), 'Plan.md')).toEqual({ status: 'downloaded' });
    expect(clicks).toEqual([]);
    vi.advanceTimersByTime(50);
    expect(clicks).toEqual([['blob:download-1', 'Plan.md']]);
    expect(document.querySelector('a')).toBeNull();
    vi.advanceTimersByTime(9_999);
    expect(revokeObjectURL).not.toHaveBeenCalled();
    vi.advanceTimersByTime(1);
    expect(revokeObjectURL).toHaveBeenCalledWith('blob:download-1');
  });

  it('falls back to a data address where object addresses are refused', async () => {
    Object.assign(URL, {
      createObjectURL: () => {
        throw new Error('not supported');
      },
    });
    const clicked = new Promise<string>((resolve) => {
      vi.spyOn(HTMLAnchorElement.prototype, 'click').mockImplementation(function (this: HTMLAnchorElement) {
        resolve(this.href);
      });
    });
    expect(await saveExportFile(new Blob(['hi'], { type: 'text/plain' }), 'a.txt')).toEqual({ status: 'downloaded' });
    expect(await clicked).toBe('data:text/plain;base64,aGk=');
  });
});
