// Where the tests find the WebAssembly build: the folder given as the first
// argument (build/wasm, made by `make wasm`). Without it the test is
// skipped (exit status 77, which ctest reports as skipped), except under CI
// (CI=true), where a missing build is a failure.
import { existsSync } from 'node:fs';
import { join } from 'node:path';

export const SKIPPED = 77;

export function wasmBuild(...programs) {
  const folder = process.argv[2] ?? 'build/wasm';
  const missing = programs.map((p) => join(folder, `${p}.wasm`)).filter((file) => !existsSync(file));
  if (missing.length > 0) {
    const reason = `no WebAssembly build: ${missing.join(', ')} missing (make wasm)`;
    if (process.env.CI === 'true') {
      console.error(`failed: ${reason}`);
      process.exit(1);
    }
    console.log(`skipped: ${reason}`);
    process.exit(SKIPPED);
  }
  return Object.fromEntries(programs.map((p) => [p, join(folder, `${p}.wasm`)]));
}

// Each test's bound: a hang (input that never arrives) fails rather than waits.
export const bounded = { timeout: 120_000 };
