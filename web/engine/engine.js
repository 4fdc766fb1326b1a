// The engine as the page sees it: a WebAssembly build of Osprey running in a
// Web Worker, talked to in UCI lines.
//
//   const engine = await OspreyEngine.create({ workerUrl, wasmUrl });
//   engine.onLine = (line) => ...;   // every line the engine writes
//   engine.onExit = ({code, message}) => ...;  // it ended: exit status, or null and a trap's message
//   engine.send('position startpos moves e2e4');
//   engine.send('go movetime 1000');
//
// create() resolves once the module runs and has answered 'uci' with
// 'uciok'; the lines of that answer (id, options) are in engine.uciLines.
// Lines sent go into a ring of shared memory that the engine reads as its
// standard input, while it thinks too: a 'stop' ends a search at once.
// SharedArrayBuffer needs a cross-origin isolated page (served with
// Cross-Origin-Opener-Policy: same-origin and Cross-Origin-Embedder-Policy:
// require-corp; see web/serve.mjs). The same code runs under Node (20 or
// later) on a worker thread, with file paths or file: URLs.
import { createRingBuffer, RingWriter } from './ring.js';

const inNode = typeof process === 'object' && !!process.versions?.node && typeof window === 'undefined';

// A worker with the browser's onmessage shape, under Node too.
async function startWorker(workerUrl) {
  if (!inNode) return new Worker(workerUrl, { type: 'module' });
  const { Worker: NodeWorker } = await import('node:worker_threads');
  const worker = new NodeWorker(workerUrl);
  const shaped = {
    onmessage: null,
    onerror: null,
    postMessage: (m) => worker.postMessage(m),
    terminate: () => worker.terminate(),
  };
  worker.on('message', (data) => shaped.onmessage?.({ data }));
  worker.on('error', (error) => shaped.onerror?.({ message: String(error?.message ?? error) }));
  return shaped;
}

async function resolveUrl(url) {
  if (url instanceof URL) return url;
  if (inNode && !/^[a-z]+:/i.test(url)) {
    const { pathToFileURL } = await import('node:url');
    return pathToFileURL(url);
  }
  return new URL(url, globalThis.location?.href);
}

// A WASI program in a worker: its standard input a ring, its output lines
// given to onOutput(fd, line) and its end to onExit({code, message}).
export class EngineChannel {
  // ringBytes: the input ring's size (lines longer than it go in by parts).
  static async start({ workerUrl, wasmUrl, args, ringBytes }) {
    if (typeof SharedArrayBuffer === 'undefined') {
      throw new Error('SharedArrayBuffer is missing: the page must be cross-origin isolated ' +
        '(Cross-Origin-Opener-Policy: same-origin, Cross-Origin-Embedder-Policy: require-corp)');
    }
    const channel = new EngineChannel();
    const ring = createRingBuffer(ringBytes);
    channel.input = new RingWriter(ring);
    channel.worker = await startWorker(await resolveUrl(workerUrl));
    channel.worker.onmessage = ({ data }) => channel.receive(data);
    channel.worker.onerror = (event) => channel.end({ code: null, message: event.message ?? 'worker error' });
    const wasm = String(await resolveUrl(wasmUrl));
    channel.worker.postMessage({ type: 'start', wasm, ring, args });
    return channel;
  }

  onOutput = (_fd, _line) => {};
  onExit = (_info) => {};
  ended = false;

  receive(message) {
    if (message.type === 'output') for (const line of message.lines) this.onOutput(message.fd, line);
    else if (message.type === 'room') this.input.flush();
    else if (message.type === 'exit') this.end({ code: message.code, message: message.message });
  }

  end(info) {
    if (this.ended) return;
    this.ended = true;
    this.worker.terminate();
    this.onExit(info);
  }

  send(line) {
    if (!this.ended) this.input.writeLine(line);
  }

  // End of standard input: the program reads the rest, then end of file.
  closeInput() {
    this.input.close();
  }

  // Ends the program at once; onExit is not called (nothing went wrong).
  terminate() {
    this.ended = true;
    this.worker.terminate();
  }
}

export class OspreyEngine {
  static async create({ workerUrl, wasmUrl }) {
    const engine = new OspreyEngine();
    engine.uciLines = [];
    const channel = await EngineChannel.start({ workerUrl, wasmUrl, args: ['osprey'] });
    engine.channel = channel;
    await new Promise((resolve, reject) => {
      let ready = false;
      channel.onOutput = (_fd, line) => {
        if (!ready) {
          engine.uciLines.push(line);
          if (line === 'uciok') {
            ready = true;
            resolve();
          }
          return;
        }
        engine.onLine(line);
      };
      channel.onExit = (info) => {
        if (!ready) reject(new Error(`the engine ended before uciok: ${info.message || `exit ${info.code}`}`));
        engine.onExit(info);
      };
      channel.send('uci');
    });
    // The banner before 'uci' is not UCI: keep the answer from 'id' on.
    const first = engine.uciLines.findIndex((line) => line.startsWith('id '));
    if (first > 0) engine.uciLines = engine.uciLines.slice(first);
    return engine;
  }

  onLine = (_line) => {};
  onExit = (_info) => {};

  send(line) {
    this.channel.send(line);
  }

  terminate() {
    this.channel.terminate();
  }
}
