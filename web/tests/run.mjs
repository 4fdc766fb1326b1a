// The page's end-to-end tests: the built page (build/web) served on
// 127.0.0.1 by web/serve.mjs, played in headless Chromium through
// puppeteer-core, by clicks on the board's data-square elements.
// Usage: node web/tests/run.mjs [--build=DIR] [part of a test's name...]
// Exits 77 (skipped) when something it needs is missing, unless CI=true.
import { cpSync, existsSync, mkdtempSync, readFileSync, rmSync, writeFileSync } from "node:fs";
import { tmpdir } from "node:os";
import { dirname, join, resolve } from "node:path";
import { fileURLToPath } from "node:url";

const here = dirname(fileURLToPath(import.meta.url));
const web = resolve(here, "..");
const args = process.argv.slice(2);
const buildArg = args.find((a) => a.startsWith("--build="));
const buildDir = resolve(buildArg ? buildArg.slice(8) : join(web, "..", "build", "web"));
const only = new Set(args.filter((a) => a !== buildArg));
const chromium = process.env.CHROMIUM || "/usr/bin/chromium";

function skip(reason) {
  if (process.env.CI === "true") {
    console.error(`FAIL: ${reason} (CI=true: the page's tests must run)`);
    process.exit(1);
  }
  console.log(`SKIP: ${reason}`);
  process.exit(77);
}

if (!existsSync(chromium)) skip(`no Chromium at ${chromium}`);
if (!existsSync(join(web, "node_modules", "puppeteer-core"))) skip("no web/node_modules (run: cd web && npm ci)");
if (!existsSync(join(buildDir, "index.html"))) skip(`no built page in ${buildDir} (run: make web-build)`);
if (!existsSync(join(buildDir, "engine", "osprey.wasm"))) skip(`no engine in ${buildDir}/engine (run: make web-build)`);

const { default: puppeteer } = await import(join(web, "node_modules", "puppeteer-core", "lib", "esm", "puppeteer", "puppeteer-core.js"));
const { staticServer } = await import(join(web, "serve.mjs"));

const server = staticServer(buildDir);
await new Promise((ok) => server.listen(0, "127.0.0.1", ok));
const url = `http://127.0.0.1:${server.address().port}/`;
const profile = mkdtempSync(join(tmpdir(), "osprey-chromium-"));
const browser = await puppeteer.launch({
  executablePath: chromium,
  headless: true,
  args: ["--headless", "--no-sandbox", "--disable-gpu", "--disable-quic", "--no-first-run",
    "--disable-background-networking", "--disable-component-update", "--disable-sync",
    `--user-data-dir=${profile}`],
});

// ------------------------------------------------------------------ helpers

const sleep = (ms) => new Promise((r) => setTimeout(r, ms));
const START = "rnbqkbnr/pppppppp/8/8/8/8/PPPPPPPP/RNBQKBNR w KQkq - 0 1";

let opened = () => {};
const cleanups = [];
async function open(at = url) {
  const context = await browser.createBrowserContext();
  const page = await context.newPage();
  await page.setViewport({ width: 1200, height: 860 });
  opened(page);
  page.errors = [];
  page.on("pageerror", (e) => page.errors.push(e.message));
  page.on("console", (m) => { if (m.type() === "error" && !/favicon/.test(m.text())) page.errors.push(m.text()); });
  await page.goto(at);
  await ready(page);
  return page;
}

async function ready(page) {
  await page.waitForFunction(() => document.getElementById("engine-state").textContent === "Engine ready", { timeout: 30000 });
}

const state = (page) => page.evaluate(() => ({ ...document.body.dataset }));

async function until(page, fn, arg, timeout = 20000) {
  await page.waitForFunction(fn, { timeout, polling: 50 }, arg);
}

function square(page, sq) {
  return page.click(`.board rect.square[data-square="${sq}"]`);
}

// A move by two clicks, from-square then to-square.
async function move(page, from, to) {
  await square(page, from);
  await square(page, to);
}

// n half-moves played, the engine not thinking and the board drawn.
const plies = (page, n, timeout) => until(page, (k) => {
  const d = document.body.dataset;
  return d.plies === String(k) && !d.thinking && d.shown === d.fen;
}, n, timeout);

async function newGame(page, { color = "w", opponent = "classic", tc = "none" } = {}) {
  await page.click("#btn-new");
  await page.click(`input[name=color][value="${color}"]`);
  await page.click(`input[name=opponent][value="${opponent}"]`);
  await page.select("#tc", tc);
  await page.click("#new-start");
  await until(page, () => !document.getElementById("new-dialog").open);
}

async function load(page, text) {
  await page.evaluate(() => { document.getElementById("pgn-panel").open = true; });
  await page.$eval("#import-text", (el, t) => { el.value = t; }, text);
  await page.click("#btn-import");
}

const moveTexts = (page) => page.$$eval("#moves .move:not(.gap)", (els) => els.map((e) => e.textContent));

function check(cond, what) {
  if (!cond) throw new Error(what);
}

// ------------------------------------------------------------------ tests

const tests = {
  async "a whole game, played by clicks to mate, then its review"() {
    const page = await open();
    await newGame(page, { opponent: "classic", tc: "none" });
    // White mates in two: the rook cuts the king off, its only move, mate.
    await load(page, "7k/8/8/8/8/8/R7/1R4K1 w - - 0 1");
    await move(page, "b1", "b7");
    await plies(page, 2);
    check((await state(page)).fen.startsWith("6k1/1R6/"), `the engine's forced reply, got ${(await state(page)).fen}`);
    await move(page, "a2", "a8");
    await until(page, () => document.body.dataset.result === "1-0");
    const status = await page.$eval("#status", (e) => e.textContent);
    check(/White mates/.test(status), `the result shown: ${status}`);
    check(JSON.stringify(await moveTexts(page)) === JSON.stringify(["Rb7", "Kg8", "Ra8#"]), `moves: ${await moveTexts(page)}`);
    // The review: one point of the graph per position, the last a mate.
    await page.click("#btn-review");
    await until(page, () => document.getElementById("graph").dataset.points === "4", null, 30000);
    const graph = await page.$eval("#graph", (g) => ({ line: g.querySelectorAll("polyline").length, visible: g.getBoundingClientRect().height > 0 }));
    check(graph.line === 1 && graph.visible, "the review's graph is drawn");
    return page;
  },

  async "the review marks the move that lost"() {
    const page = await open();
    // Black's king walks into a mate in one.
    await load(page, "1. e4 e5 2. Qh5 Ke7 3. Qxe5# 1-0");
    await until(page, () => document.body.dataset.result === "1-0");
    await page.click("#btn-review");
    await until(page, () => document.getElementById("graph").dataset.points === "6", null, 30000);
    const marked = await page.$$eval("#moves .move.blunder", (els) => els.map((e) => e.textContent));
    check(JSON.stringify(marked) === JSON.stringify(["Ke7??"]), `marked: ${marked}`);
    const listed = await page.$eval("#review-list", (e) => e.textContent);
    check(/Ke7/.test(listed), `the review's list: ${listed}`);
    return page;
  },

  async "analysis shows three lines and explores without touching the game"() {
    const page = await open();
    await newGame(page, { opponent: "classic", tc: "180+2" });
    await move(page, "e2", "e4");
    await plies(page, 2);
    const game = (await state(page)).fen;
    await page.click("#btn-analysis");
    await until(page, () => document.querySelectorAll("#lines li").length === 3);
    check(await page.$eval("#evalbar", (e) => !e.hidden && e.getBoundingClientRect().height > 0), "the evaluation bar shows");
    const clock = await page.$eval("#clock-bottom", (e) => e.textContent);
    await move(page, "d2", "d4");
    await until(page, (f) => document.body.dataset.shown === document.body.dataset.fen && document.body.dataset.fen !== f, game);
    check((await state(page)).fen.split(" ")[0].split("/")[4] === "3PP3", "d4 played on the analysis board");
    check((await state(page)).plies === "2", "the game has its two half-moves still");
    await sleep(1200);
    check(await page.$eval("#clock-bottom", (e) => e.textContent) === clock, "the clocks wait during analysis");
    await page.click("#btn-analysis");
    await until(page, (f) => document.body.dataset.fen === f, game);
    return page;
  },

  async "a promotion chosen in the dialog"() {
    const page = await open();
    await newGame(page, { opponent: "classic", tc: "none" });
    await load(page, "8/P5pk/8/8/8/8/6P1/K7 w - - 0 1");
    await move(page, "a7", "a8");
    await page.waitForSelector('.promotion-dialog-button-group[data-piece="wn"]', { visible: true });
    await page.click('.promotion-dialog-button-group[data-piece="wn"]');
    await plies(page, 2);
    const first = (await moveTexts(page))[0];
    check(first === "a8=N", `the move list shows the knight: ${first}`);
    check((await state(page)).fen.startsWith("N7/"), "a knight on a8");
    return page;
  },

  async "take back removes the engine's reply too, and a reload keeps the game"() {
    const page = await open();
    await newGame(page, { opponent: "classic", tc: "180+2" });
    await move(page, "e2", "e4");
    await plies(page, 2);
    await move(page, "g1", "f3");
    await plies(page, 4);
    const before = await state(page);
    await page.reload();
    await ready(page);
    const after = await state(page);
    check(after.fen === before.fen && after.plies === "4", `after a reload: ${after.fen} (${after.plies} plies)`);
    const clock = await page.$eval("#clock-bottom", (e) => e.textContent);
    check(/^[23]:\d\d/.test(clock), `the clock kept: ${clock}`);
    await page.click("#btn-undo");
    await plies(page, 2);
    const back = await state(page);
    check(back.fen.startsWith("rnbqkbnr/pppppppp/8/8/4P3/") || back.fen.split(" ")[0].includes("4P3"), `one move pair back: ${back.fen}`);
    check(back.turn === "w", "your move again");
    await page.click("#btn-undo");
    await plies(page, 0);
    check((await state(page)).fen === START, "back to the start");
    return page;
  },

  async "move now brings a legal move quickly"() {
    const page = await open();
    // A long clock, so that the engine would think for many seconds.
    await newGame(page, { opponent: "strong", tc: "900+10" });
    // Out of the book, so that the engine searches.
    await load(page, "1. a3 h6 2. h4 a6 3. Ra2 h5");
    await plies(page, 6);
    await move(page, "b2", "b3");
    await until(page, () => document.body.dataset.thinking === "1");
    await sleep(300);
    check((await state(page)).thinking === "1", "the engine still thinks when asked to move now");
    const t0 = Date.now();
    await page.click("#btn-movenow");
    await plies(page, 8, 10000);
    const ms = Date.now() - t0;
    console.log(`    move now: the engine moved ${ms} ms after the click`);
    check(ms < 2000, `move now took ${ms} ms`);
    const moves = await moveTexts(page);
    check(moves.length === 8 && moves[6] === "b3", `a legal reply: ${moves}`);
    return page;
  },

  async "a PGN exported and imported back gives the same position"() {
    const page = await open();
    await newGame(page, { opponent: "classic", tc: "none" });
    await move(page, "e2", "e4");
    await plies(page, 2);
    await move(page, "d2", "d4");
    await plies(page, 4);
    const fen = (await state(page)).fen;
    const pgn = await page.$eval("#export-pgn", (e) => e.value);
    check(/\[Opponent "Osprey Classic"\]/.test(pgn) && /\[Result "\*"\]/.test(pgn), `headers: ${pgn}`);
    await newGame(page, { opponent: "classic", tc: "none" });
    await plies(page, 0);
    await load(page, pgn);
    await until(page, (f) => document.body.dataset.fen === f, fen);
    check((await state(page)).plies === "4", "four half-moves read back");
    return page;
  },

  async "a bad PGN or FEN is named and the game is kept"() {
    const page = await open();
    await newGame(page, { opponent: "classic", tc: "none" });
    await move(page, "e2", "e4");
    await plies(page, 2);
    const fen = (await state(page)).fen;
    for (const bad of ["1. e4 e5 2. Ke4", "8/8/8/8/8/8/8/8 w - - 0 1", "this is no chess"]) {
      await page.$eval("#import-message", (e) => { e.textContent = ""; });
      await load(page, bad);
      const msg = await page.$eval("#import-message", (e) => ({ text: e.textContent, error: e.classList.contains("error"), shown: e.offsetHeight > 0 }));
      check(msg.error && msg.shown && /kept/.test(msg.text), `a message for ${JSON.stringify(bad)}: ${msg.text}`);
      const s = await state(page);
      check(s.fen === fen && s.plies === "2", `the game kept after ${JSON.stringify(bad)}`);
    }
    return page;
  },

  async "a clock that runs out loses the game"() {
    const page = await open();
    await newGame(page, { opponent: "classic", tc: "60+0" });
    await move(page, "e2", "e4");
    await plies(page, 2);
    // Little time left on your clock, as a reload finds it.
    await page.evaluate(() => {
      const g = JSON.parse(localStorage.getItem("osprey.game"));
      g.clocks.w = 1500;
      localStorage.setItem("osprey.game", JSON.stringify(g));
    });
    await page.reload();
    await ready(page);
    await until(page, () => document.body.dataset.result === "0-1", null, 10000);
    const status = await page.$eval("#status", (e) => e.textContent);
    check(/White lost on time/.test(status), `the flag shown: ${status}`);
    check(await page.$eval("#clock-bottom", (e) => e.textContent) === "0:00.0", "the clock stopped at zero");
    return page;
  },

  async "an engine that crashes is named, and a new game starts a new one"() {
    // A copy of the page whose engine traps when it reads "stop" (move now),
    // as a fault in the WebAssembly would.
    const dir = mkdtempSync(join(tmpdir(), "osprey-crashing-"));
    cpSync(buildDir, dir, { recursive: true });
    const wasi = join(dir, "engine", "wasi.js");
    const code = readFileSync(wasi, "utf8");
    const read = "const got = this.stdin.read(buffer);";
    check(code.includes(read), "the WASI shim's fd_read, to make a crashing copy");
    writeFileSync(wasi, code.replace(read, `${read}
            this.seen = ((this.seen || "") + new TextDecoder().decode(buffer.slice(0, got))).slice(-64);
            if (this.seen.includes("stop")) throw new WebAssembly.RuntimeError("unreachable executed");`));
    const crashing = staticServer(dir);
    await new Promise((ok) => crashing.listen(0, "127.0.0.1", ok));
    cleanups.push(() => { crashing.close(); rmSync(dir, { recursive: true, force: true }); });
    const page = await open(`http://127.0.0.1:${crashing.address().port}/`);
    await newGame(page, { opponent: "strong", tc: "900+10" });
    await load(page, "1. a3 h6 2. h4 a6 3. Ra2 h5");
    await plies(page, 6);
    await move(page, "b2", "b3");
    await until(page, () => document.body.dataset.thinking === "1");
    await page.click("#btn-movenow");
    await page.waitForSelector("#banner", { visible: true, timeout: 10000 });
    const banner = await page.$eval("#banner-text", (e) => e.textContent);
    check(/engine stopped.*unreachable executed/.test(banner), `the message: ${banner}`);
    const s = await state(page);
    check(s.plies === "7" && !s.thinking, "the game is kept, nobody thinks");
    check(await page.$eval("#btn-hint", (b) => b.disabled), "no hint from a stopped engine");
    await page.click("#banner-new");
    await page.waitForSelector("#new-dialog[open]", { timeout: 30000 });
    await page.select("#tc", "none");
    await page.click("input[name=opponent][value=classic]");
    await page.click("#new-start");
    await plies(page, 0);
    await move(page, "d2", "d4");
    await plies(page, 2);
    return page;
  },
};

// ------------------------------------------------------------------ running

let passed = 0, failed = 0;
for (const [name, test] of Object.entries(tests)) {
  if (only.size && ![...only].some((o) => name.includes(o))) continue;
  const t0 = Date.now();
  let page = null;
  try {
    opened = (p) => { page = p; };
    page = await test();
    if (page?.errors.length) throw new Error(`errors on the page: ${page.errors.join(" | ")}`);
    passed++;
    console.log(`ok   ${name} (${Date.now() - t0} ms)`);
  } catch (e) {
    failed++;
    console.log(`FAIL ${name} (${Date.now() - t0} ms): ${e.message}`);
    const shown = await page?.evaluate(() => `${document.getElementById("status").textContent} [${JSON.stringify(document.body.dataset)}]`).catch(() => "");
    if (shown) console.log(`     the page: ${shown}`);
  } finally {
    await page?.browserContext().close().catch(() => {});
  }
}
await browser.close();
server.close();
for (const f of cleanups) f();
rmSync(profile, { recursive: true, force: true });
console.log(`${passed} passed, ${failed} failed`);
process.exit(failed ? 1 : 0);
