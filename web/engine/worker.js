// The engine's Web Worker (and, under Node, its worker thread): runs a WASI
// command (osprey.wasm: its main reads standard input itself) with the shim
// of wasi.js, standard input being the ring of ring.js that the page writes.
//
// Messages in: one {type: 'start', wasm, ring, args}, where wasm is a URL
// (or, under Node, a file path) and ring the SharedArrayBuffer.
// Messages out: {type: 'running'} once the module is instantiated,
// {type: 'output', fd, lines} for whole lines of standard output (1) or
// error (2), {type: 'room'} when input that did not fit may go on, and last
// {type: 'exit', code, message}: the exit status, or code null and the
// error's message for a trap or a module that would not load.
import { RingReader } from './ring.js';
import { Wasi } from './wasi.js';

const node = typeof process === 'object' && process.versions?.node && typeof self === 'undefined';
const port = node ? (await import('node:worker_threads')).parentPort : null;
const post = node ? (message) => port.postMessage(message) : (message) => self.postMessage(message);

async function loadModule(wasm) {
  if (node) {
    const { readFile } = await import('node:fs/promises');
    const path = String(wasm).startsWith('file:') ? new URL(wasm) : wasm;
    return WebAssembly.compile(await readFile(path));
  }
  const response = await fetch(wasm);
  if (!response.ok) throw new Error(`${wasm}: ${response.status} ${response.statusText}`);
  return WebAssembly.compileStreaming(response);
}

// Whole lines of one stream; a last line without "\n" comes at the end.
class Lines {
  constructor(fd) {
    this.fd = fd;
    this.decoder = new TextDecoder();
    this.partial = '';
  }
  add(bytes) {
    const text = this.partial + this.decoder.decode(bytes, { stream: true });
    const lines = text.split('\n');
    this.partial = lines.pop();
    if (lines.length > 0) post({ type: 'output', fd: this.fd, lines });
  }
  end() {
    if (this.partial !== '') post({ type: 'output', fd: this.fd, lines: [this.partial] });
    this.partial = '';
  }
}

async function run({ wasm, ring, args }) {
  const streams = { 1: new Lines(1), 2: new Lines(2) };
  let code = null;
  let message = '';
  try {
    const module = await loadModule(wasm);
    const stdin = ring ? new RingReader(ring, () => post({ type: 'room' })) : null;
    const wasi = new Wasi({ args: args ?? ['osprey'], stdin, write: (fd, bytes) => streams[fd].add(bytes) });
    const instance = await WebAssembly.instantiate(module, wasi.imports);
    post({ type: 'running' });
    code = wasi.start(instance);
  } catch (e) {
    message = e instanceof Error ? `${e.name}: ${e.message}` : String(e);
  }
  streams[1].end();
  streams[2].end();
  post({ type: 'exit', code, message });
}

const onMessage = (data) => {
  if (data?.type === 'start') run(data);
};
if (node) port.once('message', onMessage);
else self.addEventListener('message', (event) => onMessage(event.data), { once: true });
