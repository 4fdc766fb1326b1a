// Runs a WebAssembly build of the engine's programs under Node (20 or
// later) through the same worker, WASI shim and input ring as the page:
//
//   node web/engine/run-node.mjs build/wasm/perft.wasm "<FEN>" 5
//   node web/engine/run-node.mjs build/wasm/bench.wasm --strong
//   node web/engine/run-node.mjs build/wasm/osprey.wasm < script.txt
//
// Standard input goes to the program line by line as it comes (its end is
// the program's end of input), its output lines to standard output and
// error, and its exit status is this one's (1 after a trap, with the message
// on standard error).
import { resolve } from 'node:path';
import { fileURLToPath } from 'node:url';
import { EngineChannel } from './engine.js';

const workerUrl = new URL('./worker.js', import.meta.url);

// Runs wasm (a path) with args; input: lines to send (then end of input), or
// a function given the channel that sends lines as it likes; ringBytes, the
// input ring's size (engine.js's default when not given). Resolves to
// {code, message, stdout, stderr}, the outputs as arrays of lines.
export async function runProgram(wasm, args = [], { input = [], onLine, ringBytes } = {}) {
  const channel = await EngineChannel.start({ workerUrl, wasmUrl: resolve(wasm), args: [wasm, ...args], ringBytes });
  const result = { stdout: [], stderr: [] };
  const exited = new Promise((done) => {
    channel.onExit = (info) => done(Object.assign(result, info));
  });
  channel.onOutput = (fd, line) => {
    (fd === 1 ? result.stdout : result.stderr).push(line);
    onLine?.(fd, line, channel);
  };
  if (typeof input === 'function') {
    await input(channel);
  } else {
    for (const line of input) channel.send(line);
    channel.closeInput();
  }
  return exited;
}

async function main([wasm, ...args]) {
  if (!wasm) {
    console.error('usage: node run-node.mjs PROGRAM.wasm [ARGUMENT...] [< INPUT]');
    return 2;
  }
  const result = await runProgram(wasm, args, {
    onLine: (fd, line) => (fd === 1 ? process.stdout : process.stderr).write(line + '\n'),
    input: (channel) => {
      let partial = '';
      process.stdin.setEncoding('utf8');
      process.stdin.on('data', (text) => {
        const lines = (partial + text).split('\n');
        partial = lines.pop();
        for (const line of lines) channel.send(line);
      });
      process.stdin.on('end', () => {
        if (partial !== '') channel.send(partial);
        channel.closeInput();
      });
      process.stdin.on('error', () => channel.closeInput());
    },
  });
  if (result.code === null) {
    console.error(`${wasm}: ${result.message}`);
    return 1;
  }
  return result.code;
}

if (process.argv[1] && resolve(process.argv[1]) === fileURLToPath(import.meta.url)) {
  process.exit(await main(process.argv.slice(2)));
}
