// A window manager's close request, as a click on a window's close button sends it: the
// WM_DELETE_WINDOW message of the window's WM_PROTOCOLS, spoken in the X protocol itself
// (the checks run without a window manager, and xdotool can only destroy a window).
import net from 'node:net';

const pad4 = (length) => (4 - (length % 4)) % 4;

class XConnection {
  constructor(socket) {
    this.socket = socket;
    this.received = Buffer.alloc(0);
    this.failure = null;
    this.wake = () => {};
    socket.on('data', (chunk) => {
      this.received = Buffer.concat([this.received, chunk]);
      this.wake();
    });
    const fail = (error) => {
      this.failure = error ?? new Error('the X server closed the connection');
      this.wake();
    };
    socket.on('error', fail);
    socket.on('close', () => fail());
  }

  // The next `length` bytes from the server.
  async read(length) {
    while (this.received.length < length) {
      if (this.failure) throw this.failure;
      await new Promise((resolve) => { this.wake = resolve; });
    }
    const bytes = this.received.subarray(0, length);
    this.received = this.received.subarray(length);
    return bytes;
  }

  // A request's 32-byte reply; an X error (first byte 0) fails.
  async reply() {
    const head = await this.read(32);
    if (head[0] === 0) throw new Error(`X error ${head[1]}`);
    return Buffer.concat([head, await this.read(head.readUInt32LE(4) * 4)]);
  }

  async internAtom(name) {
    const text = Buffer.from(name, 'latin1');
    const request = Buffer.alloc(8 + text.length + pad4(text.length));
    request.writeUInt8(16, 0);
    request.writeUInt16LE(request.length / 4, 2);
    request.writeUInt16LE(text.length, 4);
    text.copy(request, 8);
    this.socket.write(request);
    return (await this.reply()).readUInt32LE(8);
  }
}

function displaySocket(display) {
  const match = /^:(\d+)/.exec(display);
  if (!match) throw new Error(`not a local display: ${display}`);
  return `/tmp/.X11-unix/X${match[1]}`;
}

/** Sends the close request to `windowId` (a number or "0x…"/decimal text) on `display`, and waits until the server has it. */
export async function requestWindowClose(display, windowId) {
  const socket = net.createConnection(displaySocket(display));
  await new Promise((resolve, reject) => { socket.once('connect', resolve); socket.once('error', reject); });
  try {
    const x = new XConnection(socket);
    const setup = Buffer.alloc(12);
    setup.write('l', 0, 'latin1');
    setup.writeUInt16LE(11, 2);
    socket.write(setup);
    const accepted = await x.read(8);
    await x.read(accepted.readUInt16LE(6) * 4);
    if (accepted[0] !== 1) throw new Error('the X server refused the connection');

    const protocols = await x.internAtom('WM_PROTOCOLS');
    const deleteWindow = await x.internAtom('WM_DELETE_WINDOW');
    const window = Number(windowId);
    const send = Buffer.alloc(44);
    send.writeUInt8(25, 0); // SendEvent, to the client that made the window
    send.writeUInt16LE(11, 2);
    send.writeUInt32LE(window, 4);
    send.writeUInt32LE(0, 8);
    send.writeUInt8(33, 12); // ClientMessage
    send.writeUInt8(32, 13);
    send.writeUInt32LE(window, 16);
    send.writeUInt32LE(protocols, 20);
    send.writeUInt32LE(deleteWindow, 24);
    socket.write(send);
    // GetInputFocus: its reply comes after the server has handled the message.
    const roundTrip = Buffer.alloc(4);
    roundTrip.writeUInt8(43, 0);
    roundTrip.writeUInt16LE(1, 2);
    socket.write(roundTrip);
    await x.reply();
  } finally {
    socket.destroy();
  }
}
