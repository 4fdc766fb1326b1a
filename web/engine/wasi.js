// A small WASI (preview 1) for the engine's WebAssembly programs: the calls
// that wasi-libc makes for a command that reads standard input, writes
// standard output and error, reads clocks and sleeps. No files: there are no
// preopened folders, so every path_open fails.
//
// Standard input is a RingReader (ring.js) or nothing (end of file at once).
// fd_read on it blocks; poll_oneoff answers at once when input is waiting,
// and otherwise waits for input or for its clock, whichever comes first.

const ERRNO_SUCCESS = 0;
const ERRNO_BADF = 8;
const ERRNO_INVAL = 28;
const ERRNO_NOSYS = 52;
const ERRNO_SPIPE = 70;

const CLOCK_REALTIME = 0;
const EVENTTYPE_CLOCK = 0;
const EVENTTYPE_FD_READ = 1;
const EVENTTYPE_FD_WRITE = 2;
const SUBCLOCKFLAGS_ABSTIME = 1;
const EVENTRWFLAGS_HANGUP = 1;
const FILETYPE_CHARACTER_DEVICE = 2;

// proc_exit unwinds the module's stack with this.
export class WasiExit extends Error {
  constructor(code) {
    super(`exit ${code}`);
    this.code = code;
  }
}

// A wait with nothing to wake it: a sleep.
const sleeper = new Int32Array(new SharedArrayBuffer(4));
function sleepMs(ms) {
  if (ms > 0) Atomics.wait(sleeper, 0, 0, ms);
}

function nowNs(clock) {
  const ms = clock === CLOCK_REALTIME ? performance.timeOrigin + performance.now() : performance.now();
  return BigInt(Math.round(ms * 1e6));
}

export class Wasi {
  // args: argv, the program's name first. stdin: a RingReader or null.
  // write(fd, bytes): standard output (1) and error (2); bytes is a copy.
  constructor({ args = ['program'], env = [], stdin = null, write }) {
    this.args = args.map((a) => new TextEncoder().encode(a + '\0'));
    this.env = env.map((e) => new TextEncoder().encode(e + '\0'));
    this.stdin = stdin;
    this.write = write;
    this.memory = null;
    this.imports = { wasi_snapshot_preview1: this.calls() };
  }

  // Runs the command's _start; its exit status (0 when main returns).
  // A trap (or any error of the shim) is thrown.
  start(instance) {
    this.memory = instance.exports.memory;
    try {
      instance.exports._start();
      return 0;
    } catch (e) {
      if (e instanceof WasiExit) return e.code;
      throw e;
    }
  }

  view() {
    return new DataView(this.memory.buffer);
  }
  bytes(at, length) {
    return new Uint8Array(this.memory.buffer, at, length);
  }

  // The iovec array's buffers, as Uint8Arrays over the module's memory.
  buffers(iovs, count) {
    const view = this.view();
    const list = [];
    for (let i = 0; i < count; i++) {
      list.push(this.bytes(view.getUint32(iovs + 8 * i, true), view.getUint32(iovs + 8 * i + 4, true)));
    }
    return list;
  }

  strings(list, pointers, buffer) {
    const view = this.view();
    let at = buffer;
    list.forEach((s, i) => {
      view.setUint32(pointers + 4 * i, at, true);
      this.bytes(at, s.length).set(s);
      at += s.length;
    });
    return ERRNO_SUCCESS;
  }
  sizes(list, countAt, sizeAt) {
    const view = this.view();
    view.setUint32(countAt, list.length, true);
    view.setUint32(sizeAt, list.reduce((n, s) => n + s.length, 0), true);
    return ERRNO_SUCCESS;
  }

  calls() {
    return {
      args_get: (argv, buffer) => this.strings(this.args, argv, buffer),
      args_sizes_get: (count, size) => this.sizes(this.args, count, size),
      environ_get: (environ, buffer) => this.strings(this.env, environ, buffer),
      environ_sizes_get: (count, size) => this.sizes(this.env, count, size),

      clock_res_get: (clock, resolution) => {
        this.view().setBigUint64(resolution, 1000n, true);
        return ERRNO_SUCCESS;
      },
      clock_time_get: (clock, precision, time) => {
        this.view().setBigUint64(time, nowNs(clock), true);
        return ERRNO_SUCCESS;
      },

      fd_read: (fd, iovs, count, readAt) => {
        if (fd !== 0) return ERRNO_BADF;
        let total = 0;
        if (this.stdin) {
          for (const buffer of this.buffers(iovs, count)) {
            if (buffer.length === 0) continue;
            // Block for the first buffer only; later ones take what is there.
            if (total > 0 && this.stdin.waiting() === 0) break;
            const got = this.stdin.read(buffer);
            total += got;
            if (got < buffer.length) break;
          }
        }
        this.view().setUint32(readAt, total, true);
        return ERRNO_SUCCESS;
      },
      fd_write: (fd, iovs, count, writtenAt) => {
        if (fd !== 1 && fd !== 2) return ERRNO_BADF;
        let total = 0;
        for (const buffer of this.buffers(iovs, count)) {
          if (buffer.length > 0) this.write(fd, buffer.slice());
          total += buffer.length;
        }
        this.view().setUint32(writtenAt, total, true);
        return ERRNO_SUCCESS;
      },
      fd_fdstat_get: (fd, stat) => {
        if (fd > 2) return ERRNO_BADF;
        const view = this.view();
        view.setUint8(stat, FILETYPE_CHARACTER_DEVICE);
        view.setUint16(stat + 2, 0, true);
        view.setBigUint64(stat + 8, 0n, true);
        view.setBigUint64(stat + 16, 0n, true);
        return ERRNO_SUCCESS;
      },
      fd_fdstat_set_flags: (fd) => (fd > 2 ? ERRNO_BADF : ERRNO_SUCCESS),
      fd_seek: (fd) => (fd > 2 ? ERRNO_BADF : ERRNO_SPIPE),
      fd_close: (fd) => (fd > 2 ? ERRNO_BADF : ERRNO_SUCCESS),
      fd_prestat_get: () => ERRNO_BADF,
      fd_prestat_dir_name: () => ERRNO_BADF,
      path_open: () => ERRNO_BADF,

      poll_oneoff: (input, output, count, eventsAt) => this.poll(input, output, count, eventsAt),
      sched_yield: () => ERRNO_SUCCESS,
      random_get: (at, length) => {
        if (!globalThis.crypto) return ERRNO_NOSYS;
        for (let done = 0; done < length; done += 65536) {
          crypto.getRandomValues(this.bytes(at + done, Math.min(65536, length - done)));
        }
        return ERRNO_SUCCESS;
      },
      proc_exit: (code) => {
        throw new WasiExit(code);
      },
      proc_raise: () => ERRNO_NOSYS,
    };
  }

  // Subscriptions are 48 bytes (userdata, tag, then the clock's id, timeout
  // and flags, or the descriptor), events 32 (userdata, error, type, then the
  // bytes ready and the flags).
  poll(input, output, count, eventsAt) {
    const view = this.view();
    const subscriptions = [];
    let deadline = Infinity; // performance.now() at which the first clock rings
    for (let i = 0; i < count; i++) {
      const at = input + 48 * i;
      const s = { userdata: view.getBigUint64(at, true), type: view.getUint8(at + 8) };
      if (s.type === EVENTTYPE_CLOCK) {
        const clock = view.getUint32(at + 16, true);
        const timeoutNs = view.getBigUint64(at + 24, true);
        const flags = view.getUint16(at + 40, true);
        const leftNs = flags & SUBCLOCKFLAGS_ABSTIME ? timeoutNs - nowNs(clock) : timeoutNs;
        s.at = performance.now() + Number(leftNs) / 1e6;
        deadline = Math.min(deadline, s.at);
      } else if (s.type === EVENTTYPE_FD_READ || s.type === EVENTTYPE_FD_WRITE) {
        s.fd = view.getUint32(at + 16, true);
      } else {
        return ERRNO_INVAL;
      }
      subscriptions.push(s);
    }
    const readsInput = subscriptions.some((s) => s.type === EVENTTYPE_FD_READ && s.fd === 0);
    let events = [];
    for (;;) {
      events = [];
      for (const s of subscriptions) {
        if (s.type === EVENTTYPE_CLOCK) continue;
        if (s.type === EVENTTYPE_FD_WRITE) {
          events.push({ ...s, error: s.fd === 1 || s.fd === 2 ? ERRNO_SUCCESS : ERRNO_BADF, bytes: 0, flags: 0 });
        } else if (s.fd !== 0 || !this.stdin) {
          // No input at all reads as an input that has ended.
          events.push({ ...s, error: s.fd === 0 ? ERRNO_SUCCESS : ERRNO_BADF, bytes: 0, flags: s.fd === 0 ? EVENTRWFLAGS_HANGUP : 0 });
        } else if (this.stdin.ready()) {
          const closed = this.stdin.waiting() === 0;
          events.push({ ...s, error: ERRNO_SUCCESS, bytes: this.stdin.waiting(), flags: closed ? EVENTRWFLAGS_HANGUP : 0 });
        }
      }
      if (events.length > 0) break;
      const now = performance.now();
      const rung = subscriptions.filter((s) => s.type === EVENTTYPE_CLOCK && s.at <= now);
      if (rung.length > 0) {
        events = rung.map((s) => ({ ...s, error: ERRNO_SUCCESS, bytes: 0, flags: 0 }));
        break;
      }
      if (readsInput && this.stdin) this.stdin.wait(deadline - now);
      else if (deadline === Infinity) return ERRNO_INVAL; // nothing could ever happen
      else sleepMs(deadline - now);
    }
    const out = this.view();
    events.forEach((e, i) => {
      const at = output + 32 * i;
      out.setBigUint64(at, e.userdata, true);
      out.setUint16(at + 8, e.error, true);
      out.setUint8(at + 10, e.type);
      out.setBigUint64(at + 16, BigInt(e.bytes), true);
      out.setUint16(at + 24, e.flags, true);
    });
    out.setUint32(eventsAt, events.length, true);
    return ERRNO_SUCCESS;
  }
}
