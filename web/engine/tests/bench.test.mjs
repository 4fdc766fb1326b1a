// bench.wasm's signatures: the strong engine's, with the network and with
// the hand-crafted evaluation, are the native ones (README's lines);
// the classic engine's differs from the native one, since its keys come from
// the C library's rand, and is README's 'WebAssembly bench signature:' line.
//   node bench.test.mjs BUILD_WASM_FOLDER
import { test } from 'node:test';
import assert from 'node:assert/strict';
import { readFileSync } from 'node:fs';
import { runProgram } from '../run-node.mjs';
import { bounded, wasmBuild } from './wasm_build.mjs';

const { bench } = wasmBuild('bench');
const readme = readFileSync(new URL('../../../README.md', import.meta.url), 'utf8');

function signature(name) {
  const found = readme.match(new RegExp(`^${name}: (\\d+)$`, 'm'));
  assert.ok(found, `README has no '${name}:' line`);
  return found[1];
}

const cases = [
  ['Strong bench signature', ['--strong'], (last) => last],
  ['Strong hand-crafted bench signature', ['--strong', '13', 'handcrafted'], (last) => last],
  ['WebAssembly bench signature', [], (last) => last.split(' ')[0]],
];

for (const [name, args, nodes] of cases) {
  test(name, bounded, async () => {
    const run = await runProgram(bench, args);
    assert.equal(run.code, 0, run.message + run.stderr.join('\n'));
    assert.equal(nodes(run.stdout.at(-1)), signature(name));
  });
}
