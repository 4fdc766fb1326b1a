// perft.wasm against the published counts that the native perft tests use,
// and against the native perft tool (its path the second argument).
//   node perft.test.mjs BUILD_WASM_FOLDER NATIVE_PERFT
import { test } from 'node:test';
import assert from 'node:assert/strict';
import { execFileSync } from 'node:child_process';
import { runProgram } from '../run-node.mjs';
import { bounded, wasmBuild } from './wasm_build.mjs';

const { perft } = wasmBuild('perft');
const native = process.argv[3];

const cases = [
  ['rnbqkbnr/pppppppp/8/8/8/8/PPPPPPPP/RNBQKBNR w KQkq - 0 1', 5, 4865609],
  ['8/2p5/3p4/KP5r/1R3p1k/8/4P1P1/8 w - - 0 1', 5, 674624],
  ['3k4/3p4/8/K1P4r/8/8/8/8 b - - 0 1', 6, 1132035],
  ['8/8/4k3/8/2p5/8/B2P2K1/8 w - - 0 1', 6, 1013750],
  ['8/8/1k6/2b5/2pP4/8/5K2/8 b - d3 0 1', 5, 206136],
  ['8/8/1P2K3/8/2n5/1q6/8/5k2 b - - 0 1', 5, 963213],
  ['K1k5/8/P7/8/8/8/8/8 w - - 0 1', 6, 1924],
  ['8/8/2k5/5q2/5n2/8/5K2/8 b - - 0 1', 4, 23527],
];

for (const [fen, depth, leaves] of cases) {
  test(`${fen} depth ${depth}`, bounded, async () => {
    const run = await runProgram(perft, [fen, String(depth)]);
    assert.equal(run.code, 0, run.message + run.stderr.join('\n'));
    assert.deepEqual(run.stdout, [String(leaves)]);
    if (native) assert.equal(execFileSync(native, [fen, String(depth)], { encoding: 'utf8' }), `${leaves}\n`);
  });
}

test('a bad FEN gets the native message and status', bounded, async () => {
  const run = await runProgram(perft, ['not a fen', '3']);
  assert.equal(run.code, 2);
  assert.deepEqual(run.stdout, []);
  assert.deepEqual(run.stderr, ['perft: malformed FEN']);
});
