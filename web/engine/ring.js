// Standard input of the engine's worker: a ring of bytes in a
// SharedArrayBuffer. The page (or a Node test) writes lines into it; the
// worker's WASI shim reads from it, blocking with Atomics.wait in fd_read and
// looking without blocking in poll_oneoff, as a process reads a pipe.
//
// Layout: a header of eight Int32 words, then the bytes.
//   [0] bytes written so far, [1] bytes read so far (both modulo 2^32),
//   [2] 1 once the writer has closed the input (end of file),
//   [3] 1 while the writer holds bytes that did not fit (the reader then
//       says when it has made room),
//   [4] a count the writer moves on after each write and at the close, on
//       which the reader waits.

const WRITTEN = 0;
const READ = 1;
const CLOSED = 2;
const WRITER_WAITS = 3;
const SIGNAL = 4;
const HEADER_BYTES = 32;

export const DEFAULT_RING_BYTES = 1 << 20;

export function createRingBuffer(bytes = DEFAULT_RING_BYTES) {
  return new SharedArrayBuffer(HEADER_BYTES + bytes);
}

class Ring {
  constructor(buffer) {
    this.header = new Int32Array(buffer, 0, HEADER_BYTES / 4);
    this.data = new Uint8Array(buffer, HEADER_BYTES);
  }
  // Bytes written and not yet read.
  waiting() {
    return (Atomics.load(this.header, WRITTEN) - Atomics.load(this.header, READ)) >>> 0;
  }
  closed() {
    return Atomics.load(this.header, CLOSED) === 1;
  }
}

export class RingWriter extends Ring {
  constructor(buffer) {
    super(buffer);
    this.pending = []; // Uint8Arrays that did not fit yet, oldest first
    this.encoder = new TextEncoder();
  }

  // Appends a line and its "\n". Never blocks: what does not fit waits here
  // until flush() finds room (the reader asks for it through onRoom).
  writeLine(line) {
    this.pending.push(this.encoder.encode(line + '\n'));
    this.flush();
  }

  // Copies as much of the waiting bytes as fits; true when all went through.
  flush() {
    while (this.pending.length > 0) {
      const bytes = this.pending[0];
      const room = this.data.length - this.waiting();
      const count = Math.min(room, bytes.length);
      if (count === 0) break;
      const written = Atomics.load(this.header, WRITTEN) >>> 0;
      for (let i = 0; i < count; i++) this.data[(written + i) % this.data.length] = bytes[i];
      Atomics.store(this.header, WRITTEN, (written + count) | 0);
      this.signal();
      if (count === bytes.length) this.pending.shift();
      else this.pending[0] = bytes.subarray(count);
    }
    const done = this.pending.length === 0;
    Atomics.store(this.header, WRITER_WAITS, done ? 0 : 1);
    if (done && this.closing) this.closeNow();
    return done;
  }

  // End of input, once every waiting byte has gone in.
  close() {
    this.closing = true;
    this.flush();
  }

  closeNow() {
    Atomics.store(this.header, CLOSED, 1);
    this.signal();
  }

  signal() {
    Atomics.add(this.header, SIGNAL, 1);
    Atomics.notify(this.header, SIGNAL);
  }
}

export class RingReader extends Ring {
  // onRoom: called after a read when the writer holds bytes that did not fit.
  constructor(buffer, onRoom = () => {}) {
    super(buffer);
    this.onRoom = onRoom;
  }

  // Whether a read would not block: bytes are waiting, or the input ended.
  ready() {
    return this.waiting() > 0 || this.closed();
  }

  // Waits until ready() or timeoutMs has passed (Infinity: no limit).
  wait(timeoutMs = Infinity) {
    const deadline = performance.now() + timeoutMs;
    for (;;) {
      // The count first: a write after the look below moves it on, and
      // the wait then returns at once.
      const signal = Atomics.load(this.header, SIGNAL);
      if (this.ready()) return true;
      const left = deadline - performance.now();
      if (left <= 0) return false;
      Atomics.wait(this.header, SIGNAL, signal, left === Infinity ? undefined : left);
    }
  }

  // Copies up to target.length bytes into target, blocking until at least
  // one is there; 0 at the end of input.
  read(target) {
    this.wait();
    const count = Math.min(this.waiting(), target.length);
    const read = Atomics.load(this.header, READ) >>> 0;
    for (let i = 0; i < count; i++) target[i] = this.data[(read + i) % this.data.length];
    Atomics.store(this.header, READ, (read + count) | 0);
    if (count > 0 && Atomics.compareExchange(this.header, WRITER_WAITS, 1, 0) === 1) this.onRoom();
    return count;
  }
}
