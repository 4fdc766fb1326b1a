// osprey.wasm under Node through the page's own channel (engine.js: a
// worker thread, the WASI shim and the shared input ring): what `uci`
// declares in WebAssembly, and a search that `stop` ends at once with a
// legal move, in both engines.
//   node uci.test.mjs BUILD_WASM_FOLDER
import { test } from 'node:test';
import assert from 'node:assert/strict';
import { OspreyEngine } from '../engine.js';
import { runProgram } from '../run-node.mjs';
import { bounded, wasmBuild } from './wasm_build.mjs';

const { osprey } = wasmBuild('osprey');
const workerUrl = new URL('../worker.js', import.meta.url);

// The start position's twenty moves.
const StartMoves = ['a2a3', 'b2b3', 'c2c3', 'd2d3', 'e2e3', 'f2f3', 'g2g3', 'h2h3', 'a2a4', 'b2b4', 'c2c4',
  'd2d4', 'e2e4', 'f2f4', 'g2g4', 'h2h4', 'b1a3', 'b1c3', 'g1f3', 'g1h3'];
const StopBoundMs = 1000;

// Resolves with the first line that matches, and the lines before it.
function lineMatching(engine, pattern) {
  const seen = [];
  return new Promise((resolve) => {
    engine.onLine = (line) => {
      if (pattern.test(line)) resolve({ line, seen });
      else seen.push(line);
    };
  });
}

const sleep = (ms) => new Promise((done) => setTimeout(done, ms));

test('uci declares one thread, a table that fits, and no file options', bounded, async () => {
  const engine = await OspreyEngine.create({ workerUrl, wasmUrl: osprey });
  try {
    const options = engine.uciLines.filter((line) => line.startsWith('option '));
    assert.ok(options.includes('option name Threads type spin default 1 min 1 max 1'));
    assert.ok(options.includes('option name Hash type spin default 16 min 1 max 256'));
    assert.deepEqual(options.filter((line) => / type string/.test(line) || /File/.test(line)), []);
    assert.equal(engine.uciLines.at(-1), 'uciok');
    const refused = lineMatching(engine, /^info string/);
    engine.send('setoption name BookFile value book.bin');
    assert.equal((await refused).line, 'info string no such option: BookFile');
    const exited = new Promise((done) => (engine.onExit = done));
    engine.send('quit');
    assert.deepEqual(await exited, { code: 0, message: '' });
  } finally {
    engine.terminate();
  }
});

test("xboard's features name no file option", bounded, async () => {
  const run = await runProgram(osprey, [], { input: ['xboard', 'protover 2', 'quit'] });
  assert.equal(run.code, 0);
  const features = run.stdout.find((line) => line.startsWith('feature myname='));
  assert.ok(features, run.stdout.join('\n'));
  assert.ok(!/BookFile|EvalFile|-file /.test(features), features);
});

test('input longer than its ring goes through whole, in order', bounded, async () => {
  // Forty knight shuffles, then the fool's mate for black to give.
  const shuffles = Array(40).fill('g1f3 g8f6 f3g1 f6g8').join(' ');
  const pings = Array(30).fill('isready');
  const input = ['uci', `position startpos moves ${shuffles} f2f3 e7e5 g2g4`, ...pings,
    'setoption name Mode value Strong', 'go depth 3'];
  const run = await runProgram(osprey, [], {
    input: (channel) => input.forEach((line) => channel.send(line)),
    onLine: (_fd, line, channel) => line.startsWith('bestmove') && channel.send('quit'),
    ringBytes: 64,
  });
  assert.equal(run.code, 0, run.message);
  assert.equal(run.stdout.filter((line) => line === 'readyok').length, pings.length);
  assert.equal(run.stdout.find((line) => line.startsWith('bestmove')), 'bestmove d8h4');
});

for (const mode of ['Classic', 'Strong']) {
  test(`${mode}: isready while searching, and stop brings a legal bestmove at once`, bounded, async () => {
    const engine = await OspreyEngine.create({ workerUrl, wasmUrl: osprey });
    try {
      engine.send(`setoption name Mode value ${mode}`);
      engine.send('setoption name OwnBook value false');
      engine.send('position startpos');
      const ready = lineMatching(engine, /^readyok$/);
      engine.send('go infinite');
      await sleep(300);
      engine.send('isready');
      const { seen } = await ready;
      assert.ok(seen.some((line) => line.startsWith('info depth')), 'the search has reported before readyok');
      assert.ok(!seen.some((line) => line.startsWith('bestmove')), 'an infinite search waits for stop');
      await sleep(700);
      const best = lineMatching(engine, /^bestmove /);
      const sent = performance.now();
      engine.send('stop');
      const { line } = await best;
      const ms = performance.now() - sent;
      console.log(`# ${mode}: stop to bestmove in ${ms.toFixed(1)} ms`);
      assert.ok(ms < StopBoundMs, `${ms} ms`);
      assert.ok(StartMoves.includes(line.split(' ')[1]), line);
    } finally {
      engine.terminate();
    }
  });
}
