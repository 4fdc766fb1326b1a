// The page: a game against Osprey, its clocks, analysis, review and PGN.
import { Chessboard, COLOR, INPUT_EVENT_TYPE, FEN } from "../vendor/cm-chessboard/src/Chessboard.js";
import { Markers, MARKER_TYPE } from "../vendor/cm-chessboard/src/extensions/markers/Markers.js";
import { Arrows, ARROW_TYPE } from "../vendor/cm-chessboard/src/extensions/arrows/Arrows.js";
import { PromotionDialog } from "../vendor/cm-chessboard/src/extensions/promotion-dialog/PromotionDialog.js";
import { Accessibility } from "../vendor/cm-chessboard/src/extensions/accessibility/Accessibility.js";
import { Chess } from "../vendor/chess.js/chess.js";
import { EngineClient, scoreValue } from "./uci.js";
import {
  START_FEN, newGame, replay, uciMove, toUci, rulesResult, canMate, pgnOf, parseImport,
  opponentLabel, opponentOptions, strongOptions,
} from "./game.js";
import { drawGraph, worstMoves } from "./review.js";

// Where the engine lives in the built folder.
const ENGINE = {
  module: "../engine/engine.js",
  workerUrl: new URL("../engine/worker.js", import.meta.url).href,
  wasmUrl: new URL("../engine/osprey.wasm", import.meta.url).href,
};
const NO_CLOCK_GO = "movetime 1000";
const HINT_GO = "movetime 800";
const DRAW_GO = "movetime 800";
const REVIEW_GO = "movetime 250";
const SAVE_KEY = "osprey.game";
const SETTINGS_KEY = "osprey.settings";

const $ = (id) => document.getElementById(id);

let game;            // the game's data (see game.js), saved on every change
let chess;           // chess.js at the game's last position
let view = null;     // the half-move shown while browsing, or null for the game's position
let flipped = false;
let client = null;   // the engine, once it answered uciok
let engineError = null;
let play = null;     // the engine's search for its move: {handle, ply, t0}
let helper = null;   // a hint or a draw offer being searched
let analysis = null; // {chess, handle, lines} while in analysis mode
let review = null;   // {handle} while the review runs
let reviewShown = false;
let hintMove = null;
let clockStamp = null; // performance.now() when the running clock was last read
let held = false;      // the engine waits: a new game is being chosen after a crash

const board = new Chessboard($("board"), {
  position: FEN.start,
  assetsUrl: "vendor/cm-chessboard/assets/",
  style: { cssClass: "default", showCoordinates: true, pieces: { file: "pieces/staunty.svg" }, animationDuration: 150 },
  extensions: [
    { class: Markers, props: { autoMarkers: MARKER_TYPE.frame } },
    { class: Arrows },
    { class: PromotionDialog, props: { language: "en" } },
    { class: Accessibility, props: { language: "en", brailleNotationInAlt: false, boardAsTable: false, piecesAsList: false, movePieceForm: true, keyboardMoveInput: true, visuallyHidden: true } },
  ],
});

// ---------------------------------------------------------------- the position shown

function shownChess() {
  if (analysis) return analysis.chess;
  if (view !== null) return replay(game, view);
  return chess;
}

function orientation() {
  const bottom = flipped ? (game.human === "w" ? "b" : "w") : game.human;
  return bottom === "w" ? COLOR.white : COLOR.black;
}

async function renderBoard(animated = true) {
  const c = shownChess();
  if (board.getOrientation() !== orientation()) await board.setOrientation(orientation());
  board.removeMarkers(MARKER_TYPE.square);
  board.removeMarkers(MARKER_TYPE.circleDanger);
  board.removeArrows();
  const last = c.history({ verbose: true }).at(-1) || lastGameMove(c);
  if (last) { board.addMarker(MARKER_TYPE.square, last.from); board.addMarker(MARKER_TYPE.square, last.to); }
  if (c.isCheck()) {
    const [king] = c.findPiece({ type: "k", color: c.turn() });
    if (king) board.addMarker(MARKER_TYPE.circleDanger, king);
  }
  if (hintMove && !analysis && view === null) board.addArrow(ARROW_TYPE.info, hintMove.slice(0, 2), hintMove.slice(2, 4));
  if (analysis?.lines?.[0]?.pv?.[0]) {
    const m = analysis.lines[0].pv[0];
    board.addArrow(ARROW_TYPE.success, m.slice(0, 2), m.slice(2, 4));
  }
  const fen = c.fen();
  document.body.dataset.fen = fen;
  document.body.dataset.shown = "";
  await board.setPosition(fen, animated);
  // The board has drawn this position (and no later one is on its way).
  if (document.body.dataset.fen === fen) document.body.dataset.shown = fen;
}

// The last move into a position replayed from the game (history is empty
// for a chess.js loaded from a FEN).
function lastGameMove(c) {
  const n = analysis ? analysis.base : (view ?? game.moves.length);
  if (n === 0 || (analysis && c.history().length)) return null;
  const m = game.moves[n - 1];
  return m ? uciMove(m) : null;
}

// ---------------------------------------------------------------- move input

function canStartMove(square) {
  const piece = board.getPiece(square);
  if (!piece) return false;
  if (analysis) return piece[0] === analysis.chess.turn();
  return client && !game.result && view === null && chess.turn() === game.human && piece[0] === game.human;
}

board.enableMoveInput((event) => {
  const c = shownChess();
  switch (event.type) {
    case INPUT_EVENT_TYPE.moveInputStarted: {
      if (!canStartMove(event.squareFrom)) return false;
      board.addLegalMovesMarkers(c.moves({ square: event.squareFrom, verbose: true }));
      return true;
    }
    case INPUT_EVENT_TYPE.validateMoveInput: {
      const moves = c.moves({ square: event.squareFrom, verbose: true }).filter((m) => m.to === event.squareTo);
      if (!moves.length) return false;
      if (moves[0].promotion) {
        board.showPromotionDialog(event.squareTo, c.turn(), (result) => {
          if (result?.piece) humanMove({ from: event.squareFrom, to: event.squareTo, promotion: result.piece.charAt(1) });
          else renderBoard(false);
        });
        return true;
      }
      // The page draws the move itself (castling, en passant and all).
      event.animate = false;
      humanMove({ from: event.squareFrom, to: event.squareTo });
      return true;
    }
    case INPUT_EVENT_TYPE.moveInputCanceled:
    case INPUT_EVENT_TYPE.moveInputFinished:
      board.removeLegalMovesMarkers();
      return undefined;
  }
  return undefined;
});

function humanMove(move) {
  if (analysis) {
    analysis.chess.move(move);
    startAnalysis();
    render();
    return;
  }
  if (!canPlay(game.human)) { render(); return; }
  makeMove(move);
}

function canPlay(color) {
  return client && !game.result && chess.turn() === color;
}

// A move of the side to move: the clock, the record, the end of the game.
function makeMove(move) {
  readClock();
  const mover = chess.turn();
  chess.move(move);
  if (game.clocks) game.clocks[mover] += game.tc.inc;
  game.moves.push(toUci(move));
  hintMove = null;
  const end = rulesResult(chess);
  if (end) finish(end);
  changed();
}

// ---------------------------------------------------------------- clocks

function clockRuns() {
  return game.clocks && !game.result && !analysis && !held && !!client;
}

// Folds the time since the last reading into the side to move's clock.
function readClock() {
  const now = performance.now();
  if (clockRuns() && clockStamp !== null) game.clocks[chess.turn()] -= now - clockStamp;
  clockStamp = clockRuns() ? now : null;
}

function checkFlag() {
  if (!clockRuns()) return;
  const side = chess.turn();
  if (game.clocks[side] > 0) return;
  game.clocks[side] = 0;
  const other = side === "w" ? "b" : "w";
  const name = side === "w" ? "White" : "Black";
  finish(canMate(chess, other)
    ? { score: other === "w" ? "1-0" : "0-1", reason: `${name} lost on time` }
    : { score: "1/2-1/2", reason: `${name} ran out of time; the other side cannot mate` });
  changed();
}

function formatClock(ms) {
  const t = Math.max(0, ms);
  const s = Math.floor(t / 1000);
  const mm = Math.floor(s / 60), ss = String(s % 60).padStart(2, "0");
  return t < 10000 ? `${mm}:${ss}.${Math.floor((t % 1000) / 100)}` : `${mm}:${ss}`;
}

let lastSave = 0;
setInterval(() => {
  if (!game?.clocks) return;
  readClock();
  checkFlag();
  renderClocks();
  if (performance.now() - lastSave > 1000) save();
}, 100);

// ---------------------------------------------------------------- the engine's moves

function engineTurn() {
  if (!client || held || game.result || analysis || play || chess.turn() === game.human) return;
  readClock();
  const ply = game.moves.length;
  let go = NO_CLOCK_GO;
  if (game.clocks) {
    const c = game.clocks, inc = game.tc.inc;
    go = `wtime ${Math.max(1, Math.round(c.w))} btime ${Math.max(1, Math.round(c.b))} winc ${inc} binc ${inc}`;
  }
  const handle = client.search({ options: opponentOptions(game.opponent), fen: game.startFen, moves: game.moves, go });
  play = { handle, ply, t0: performance.now() };
  render();
  handle.done.then((r) => {
    if (play?.handle !== handle) return;
    play = null;
    if (!r.cancelled && r.bestmove && game.moves.length === ply && !game.result && !analysis) {
      const move = uciMove(r.bestmove);
      if (chess.moves({ verbose: true }).some((m) => m.from === move.from && m.to === move.to)) {
        makeMove(move);
        return;
      }
      say(`The engine answered an illegal move (${r.bestmove}).`);
    }
    render();
  });
}

function cancelPlay() {
  if (play) { play.handle.cancel(); play = null; }
}

function moveNow() {
  if (play) play.handle.stop();
}

// ---------------------------------------------------------------- take back, hint, draw, resign

// Takes back the player's last move and whatever the engine answered.
function takeBack() {
  if (analysis) {
    if (analysis.chess.history().length) { analysis.chess.undo(); startAnalysis(); render(); }
    return;
  }
  const startTurn = new Chess(game.startFen).turn();
  const mover = (i) => ((i % 2 === 0) === (startTurn === "w") ? "w" : "b");
  let i = game.moves.length - 1;
  while (i >= 0 && mover(i) !== game.human) i--;
  if (i < 0) return;
  readClock();
  cancelPlay();
  cancelHelper();
  stopReview();
  game.moves = game.moves.slice(0, i);
  game.result = null;
  game.evals = null;
  reviewShown = false;
  chess = replay(game);
  view = null;
  hintMove = null;
  say("Taken back.");
  changed();
}

function cancelHelper() {
  if (helper) { helper.handle.cancel(); helper = null; }
}

function strongSearch(go, then) {
  const handle = client.search({ options: strongOptions(1), fen: game.startFen, moves: game.moves, go });
  const ply = game.moves.length;
  helper = { handle };
  render();
  handle.done.then((r) => {
    if (helper?.handle !== handle) return;
    helper = null;
    if (!r.cancelled && game.moves.length === ply && !game.result) then(r);
    render();
  });
}

function hint() {
  if (!canPlay(game.human) || helper || analysis || view !== null) return;
  strongSearch(HINT_GO, (r) => {
    if (!r.bestmove) return;
    hintMove = r.bestmove;
    const m = chess.moves({ verbose: true }).find((x) => toUci(x) === r.bestmove || x.from + x.to === r.bestmove.slice(0, 4));
    say(`Hint: ${m ? m.san : r.bestmove}`);
    renderBoard(false);
  });
}

function offerDraw() {
  if (!canPlay(game.human) || helper || analysis) return;
  say("You offer a draw…");
  strongSearch(DRAW_GO, (r) => {
    const score = r.lines[0]?.score;
    if (score && -scoreValue(score) <= 0) {
      finish({ score: "1/2-1/2", reason: "Draw agreed" });
      say("Osprey accepts the draw.");
      changed();
    } else say("Osprey declines the draw.");
  });
}

let resignArmed = null;
function resign() {
  if (!client || game.result || analysis) return;
  if (!resignArmed) {
    $("btn-resign").textContent = "Sure? Resign";
    resignArmed = setTimeout(() => { resignArmed = null; $("btn-resign").textContent = "Resign"; }, 3000);
    return;
  }
  clearTimeout(resignArmed); resignArmed = null; $("btn-resign").textContent = "Resign";
  readClock();
  cancelPlay();
  finish({ score: game.human === "w" ? "0-1" : "1-0", reason: `${game.human === "w" ? "White" : "Black"} resigns` });
  changed();
}

function finish(result) {
  readClock();
  game.result = result;
  clockStamp = null;
  cancelPlay();
  cancelHelper();
  say(`${result.score} · ${result.reason}`);
}

// ---------------------------------------------------------------- analysis

function toggleAnalysis() {
  if (!client) return;
  if (analysis) {
    analysis.handle?.cancel();
    analysis = null;
    readClock();
    say("Back to the game.");
    changed();
    return;
  }
  readClock();
  cancelPlay();
  cancelHelper();
  stopReview();
  const base = view ?? game.moves.length;
  analysis = { chess: new Chess(replay(game, base).fen()), base, lines: [] };
  clockStamp = null;
  startAnalysis();
  render();
}

function startAnalysis() {
  const a = analysis;
  a.lines = [];
  const c = a.chess;
  if (c.isGameOver()) { a.handle?.cancel(); a.handle = null; renderLines(); return; }
  a.handle = client.search({
    options: strongOptions(3), fen: c.fen(), go: "infinite",
    onInfo: (lines) => { if (analysis === a) { a.lines = lines.slice(); renderLines(); } },
  });
  renderLines();
}

function sanLine(fen, pv, max = 10) {
  const c = new Chess(fen);
  const out = [];
  for (const u of pv.slice(0, max)) {
    try {
      const num = c.turn() === "w" ? `${c.moveNumber()}. ` : out.length === 0 ? `${c.moveNumber()}… ` : "";
      out.push(num + c.move(uciMove(u)).san);
    } catch { break; }
  }
  return out.join(" ");
}

function whiteScore(score, turn) {
  const v = scoreValue(score);
  return turn === "w" ? v : -v;
}

function formatScore(v) {
  if (Math.abs(v) >= 90000) {
    const n = 100000 - Math.abs(v);
    return n === 0 ? "#" : `${v > 0 ? "" : "-"}#${n}`;
  }
  return `${v > 0 ? "+" : ""}${(v / 100).toFixed(2)}`;
}

function renderLines() {
  const ol = $("lines");
  ol.textContent = "";
  if (!analysis) return;
  const c = analysis.chess;
  const over = rulesResult(c);
  if (over) {
    const li = document.createElement("li");
    li.textContent = `${over.score} · ${over.reason}`;
    ol.append(li);
    setEvalBar(over.score === "1-0" ? 100000 : over.score === "0-1" ? -100000 : 0);
    return;
  }
  for (const info of analysis.lines) {
    if (!info) continue;
    const li = document.createElement("li");
    const s = document.createElement("span");
    s.className = "score";
    s.textContent = formatScore(whiteScore(info.score, c.turn()));
    const pv = document.createElement("span");
    pv.className = "pv";
    pv.textContent = sanLine(c.fen(), info.pv || []);
    const d = document.createElement("span");
    d.className = "depth";
    d.textContent = `d${info.depth ?? "?"}`;
    li.append(s, pv, d);
    ol.append(li);
  }
  if (analysis.lines[0]) setEvalBar(whiteScore(analysis.lines[0].score, c.turn()));
  renderBoardArrowsOnly();
}

function renderBoardArrowsOnly() {
  board.removeArrows();
  const m = analysis?.lines?.[0]?.pv?.[0];
  if (m) board.addArrow(ARROW_TYPE.success, m.slice(0, 2), m.slice(2, 4));
}

function setEvalBar(v) {
  const bar = $("evalbar");
  bar.hidden = false;
  const clamped = Math.max(-1000, Math.min(1000, Math.abs(v) >= 90000 ? Math.sign(v) * 1000 : v));
  const white = 50 + 50 * Math.tanh(clamped / 400);
  $("evalbar-white").style.height = `${white}%`;
  $("evalbar-text").textContent = Math.abs(v) >= 90000 ? formatScore(v) : (Math.abs(v) / 100).toFixed(1);
  $("evalbar-text").classList.toggle("on-white", white >= 50);
  bar.setAttribute("aria-valuenow", (clamped / 100).toFixed(1));
  bar.setAttribute("aria-valuetext", formatScore(v));
}

// ---------------------------------------------------------------- review

async function startReview() {
  if (!client || !game.result || review) return;
  if (analysis) toggleAnalysis();
  reviewShown = true;
  const positions = game.moves.length + 1;
  if (!game.evals || game.evals.length !== positions) game.evals = [];
  const r = { handle: null };
  review = r;
  render();
  for (let i = game.evals.length; i < positions; i++) {
    $("review-state").textContent = `Looking at the positions… ${i + 1} of ${positions}`;
    const c = replay(game, i);
    const over = rulesResult(c);
    let v;
    if (over && c.isCheckmate()) v = c.turn() === "w" ? -100000 : 100000;
    else if (over && over.score === "1/2-1/2" && (c.isStalemate() || c.isInsufficientMaterial())) v = 0;
    else {
      r.handle = client.search({ options: strongOptions(1), fen: game.startFen, moves: game.moves.slice(0, i), go: REVIEW_GO });
      const res = await r.handle.done;
      if (review !== r || res.cancelled) return;
      v = whiteScore(res.lines[0]?.score, c.turn());
    }
    if (review !== r) return;
    game.evals[i] = v;
    drawReview();
  }
  review = null;
  save();
  render();
}

function stopReview() {
  if (review) { review.handle?.cancel(); review = null; }
}

function drawReview() {
  const evals = game.evals || [];
  const worst = worstMoves(game, evals);
  drawGraph($("graph"), evals, game.moves.length + 1, view ?? game.moves.length, worst.map((w) => w.ply), (ply) => goTo(ply));
  const ul = $("review-list");
  ul.textContent = "";
  const done = evals.length === game.moves.length + 1;
  if (done) $("review-state").textContent = worst.length ? "The moves that lost the most:" : "No move lost a pawn or more.";
  for (const w of worst) {
    const li = document.createElement("li");
    const b = document.createElement("button");
    b.type = "button";
    b.className = `link ${w.kind}`;
    b.textContent = `${w.san}${w.label}`;
    b.addEventListener("click", () => goTo(w.ply));
    li.append(b, ` lost ${(w.loss / 100).toFixed(1)} (${w.color === game.human ? "you" : "Osprey"})`);
    ul.append(li);
  }
  renderMoves();
}

// ---------------------------------------------------------------- browsing

function goTo(ply) {
  const n = game.moves.length;
  ply = Math.max(0, Math.min(n, ply));
  if (analysis) {
    analysis.base = ply;
    analysis.chess = new Chess(replay(game, ply).fen());
    startAnalysis();
    render();
    return;
  }
  view = ply === n ? null : ply;
  render();
}

function currentPly() {
  if (analysis) return analysis.base;
  return view ?? game.moves.length;
}

// ---------------------------------------------------------------- new game, import, export

function startGame(settings) {
  cancelPlay();
  cancelHelper();
  stopReview();
  if (analysis) { analysis.handle?.cancel(); analysis = null; }
  const human = settings.color === "random" ? (Math.random() < 0.5 ? "w" : "b") : settings.color;
  game = newGame({ human, opponent: settings.opponent, tc: settings.tc });
  chess = replay(game);
  view = null;
  flipped = false;
  hintMove = null;
  reviewShown = false;
  clockStamp = null;
  say(`New game: you play ${human === "w" ? "White" : "Black"} against ${opponentLabel(game.opponent)}.`);
  changed();
}

function readSettings() {
  const f = $("new-form");
  const opp = f.opponent.value;
  let tc = null;
  const v = f.tc.value;
  if (v === "custom") {
    const min = Math.max(0.25, Number($("tc-min").value) || 5);
    tc = { base: Math.round(min * 60000), inc: Math.max(0, Math.round((Number($("tc-inc").value) || 0) * 1000)) };
  } else if (v !== "none") {
    const [b, i] = v.split("+").map(Number);
    tc = { base: b * 1000, inc: i * 1000 };
  }
  return {
    color: f.color.value,
    opponent: opp === "level" ? { kind: "level", elo: Number($("elo").value) } : { kind: opp },
    tc, form: { color: f.color.value, opponent: opp, elo: $("elo").value, tc: v, min: $("tc-min").value, inc: $("tc-inc").value },
  };
}

function openNewDialog() {
  const s = loadJson(SETTINGS_KEY);
  const f = $("new-form");
  if (s) {
    f.color.value = s.color; f.opponent.value = s.opponent; $("elo").value = s.elo;
    f.tc.value = s.tc; $("tc-min").value = s.min; $("tc-inc").value = s.inc;
  }
  syncDialog();
  $("new-dialog").showModal();
}

function syncDialog() {
  const f = $("new-form");
  $("elo-out").value = $("elo").value;
  $("elo").disabled = f.opponent.value !== "level";
  $("custom-tc").hidden = f.tc.value !== "custom";
}

function importText() {
  const msg = $("import-message");
  let parsed;
  try {
    parsed = parseImport($("import-text").value);
  } catch (e) {
    msg.textContent = `${e.message} The game in progress is kept.`;
    msg.className = "message error";
    return;
  }
  cancelPlay();
  cancelHelper();
  stopReview();
  if (analysis) { analysis.handle?.cancel(); analysis = null; }
  const side = new Chess(replay({ startFen: parsed.startFen, moves: parsed.moves }).fen()).turn();
  game = newGame({ human: side, opponent: game.opponent, tc: game.tc, startFen: parsed.startFen, moves: parsed.moves });
  game.result = parsed.result;
  chess = replay(game);
  view = null;
  hintMove = null;
  reviewShown = false;
  clockStamp = null;
  msg.textContent = `Loaded. You play ${side === "w" ? "White" : "Black"} from here.`;
  msg.className = "message ok";
  changed();
}

function downloadPgn() {
  const blob = new Blob([pgnOf(game) + "\n"], { type: "application/x-chess-pgn" });
  const a = document.createElement("a");
  a.href = URL.createObjectURL(blob);
  a.download = `osprey-${game.date.replace(/\./g, "-")}.pgn`;
  document.body.append(a);
  a.click();
  a.remove();
  setTimeout(() => URL.revokeObjectURL(a.href), 1000);
}

async function copyPgn() {
  const text = pgnOf(game);
  try {
    await navigator.clipboard.writeText(text);
    say("The PGN is on the clipboard.");
  } catch {
    $("export-pgn").select();
    say("Select and copy the PGN from the box (the clipboard was refused).");
  }
}

// ---------------------------------------------------------------- saving

function loadJson(key) {
  try { return JSON.parse(localStorage.getItem(key)); } catch { return null; }
}

function save() {
  lastSave = performance.now();
  try { localStorage.setItem(SAVE_KEY, JSON.stringify({ ...game, flipped })); } catch { /* private mode: nothing kept */ }
}

function restore() {
  const g = loadJson(SAVE_KEY);
  if (!g || !Array.isArray(g.moves) || !g.startFen) return false;
  try {
    replay(g);
  } catch {
    return false;
  }
  flipped = !!g.flipped;
  delete g.flipped;
  game = g;
  chess = replay(game);
  return true;
}

// ---------------------------------------------------------------- drawing the page

function changed() {
  save();
  render();
  engineTurn();
}

function say(text) {
  $("status").dataset.note = text;
  renderStatus();
}

function renderStatus() {
  const note = $("status").dataset.note;
  let text;
  if (!client) text = engineError ? "The engine is not running." : "Starting the engine…";
  else if (analysis) text = "Analysis: the game is paused.";
  else if (game.result) text = `${game.result.score} · ${game.result.reason}`;
  else if (view !== null) text = `Viewing move ${Math.ceil(view / 2) || 0}. Press End to go back.`;
  else if (play) text = "Osprey is thinking…";
  else if (helper) text = "Osprey is looking…";
  else text = chess.turn() === game.human ? "Your move." : "Osprey to move.";
  $("status").textContent = note && !play ? `${text} ${note === text ? "" : note}`.trim() : text;
  if (play) $("status").dataset.note = "";
}

function renderClocks() {
  const bottom = orientation() === COLOR.white ? "w" : "b";
  const top = bottom === "w" ? "b" : "w";
  for (const [pos, side] of [["top", top], ["bottom", bottom]]) {
    const el = $(`clock-${pos}`);
    el.hidden = !game.clocks;
    if (!game.clocks) continue;
    el.textContent = formatClock(game.clocks[side]);
    el.classList.toggle("running", !!clockRuns() && chess.turn() === side);
    el.classList.toggle("low", game.clocks[side] < 20000);
    el.setAttribute("aria-label", `${side === "w" ? "White" : "Black"}'s clock`);
  }
}

function renderNames() {
  const bottom = orientation() === COLOR.white ? "w" : "b";
  const name = (side) => `${side === game.human ? "You" : opponentLabel(game.opponent)} · ${side === "w" ? "White" : "Black"}`;
  $("name-bottom").textContent = name(bottom);
  $("name-top").textContent = name(bottom === "w" ? "b" : "w");
}

function renderMoves() {
  const ol = $("moves");
  ol.textContent = "";
  const startTurn = new Chess(game.startFen).turn();
  const startNumber = Number(game.startFen.split(" ")[5]) || 1;
  const worst = new Map((game.evals?.length === game.moves.length + 1 ? worstMoves(game, game.evals) : []).map((w) => [w.ply, w]));
  const c = new Chess(game.startFen);
  let li = null;
  const cur = currentPly();
  game.moves.forEach((u, i) => {
    const white = c.turn() === "w";
    if (white || !li) {
      li = document.createElement("li");
      const num = document.createElement("span");
      num.className = "num";
      num.textContent = `${startNumber + Math.floor((i + (startTurn === "b" ? 1 : 0)) / 2)}.`;
      li.append(num);
      if (!white) { const gap = document.createElement("span"); gap.className = "move gap"; gap.textContent = "…"; li.append(gap); }
      ol.append(li);
    }
    const m = c.move(uciMove(u));
    const b = document.createElement("button");
    b.type = "button";
    b.className = "move";
    b.dataset.ply = i + 1;
    const w = worst.get(i + 1);
    b.textContent = m.san + (w ? w.label : "");
    if (w) b.classList.add(w.kind);
    if (i + 1 === cur) { b.classList.add("current"); b.setAttribute("aria-current", "step"); }
    b.addEventListener("click", () => goTo(i + 1));
    li.append(b);
  });
  if (game.result) {
    const r = document.createElement("li");
    r.className = "result";
    r.textContent = game.result.score;
    ol.append(r);
  }
  ol.querySelector(".current")?.scrollIntoView({ block: "nearest" });
}

function render() {
  if (!game) return;
  renderBoard();
  renderNames();
  renderClocks();
  renderMoves();
  renderStatus();
  const human = client && !game.result && !analysis;
  const myTurn = human && chess.turn() === game.human && view === null;
  $("btn-undo").disabled = !client || (!analysis && !game.moves.length);
  $("btn-hint").disabled = !myTurn || !!helper;
  $("btn-movenow").disabled = !play;
  $("btn-draw").disabled = !myTurn || !!helper;
  $("btn-resign").disabled = !human;
  $("btn-analysis").disabled = !client;
  $("btn-analysis").setAttribute("aria-pressed", String(!!analysis));
  $("btn-analysis").classList.toggle("active", !!analysis);
  $("btn-review").disabled = !client || !game.result || !!review;
  $("analysis-panel").hidden = !analysis;
  $("review-panel").hidden = !(reviewShown && game.result);
  if (!analysis && !(reviewShown && game.evals?.length)) $("evalbar").hidden = true;
  if (reviewShown && game.evals?.length) {
    drawGraph($("graph"), game.evals, game.moves.length + 1, currentPly(), worstMoves(game, game.evals).map((w) => w.ply), goTo);
    const v = game.evals[currentPly()];
    if (v !== undefined && !analysis) setEvalBar(v);
  }
  $("export-pgn").value = pgnOf(game);
  $("export-fen").value = shownChess().fen();
  document.body.dataset.turn = chess.turn();
  document.body.dataset.thinking = play ? "1" : "";
  document.body.dataset.result = game.result ? game.result.score : "";
  document.body.dataset.plies = String(game.moves.length);
}

// ---------------------------------------------------------------- the engine

async function startEngine() {
  client = null;
  engineError = null;
  $("engine-state").textContent = "Starting the engine…";
  render();
  try {
    const { OspreyEngine } = await import(ENGINE.module);
    const engine = await OspreyEngine.create({ workerUrl: ENGINE.workerUrl, wasmUrl: ENGINE.wasmUrl });
    engine.onExit = (info) => engineDied(engine, info);
    eloRange(engine.uciLines || []);
    client = new EngineClient(engine);
    client.engine.send("isready");
    $("engine-state").textContent = "Engine ready";
    $("banner").hidden = true;
    clockStamp = null;
    readClock();
    changed();
  } catch (e) {
    engineDied(null, { code: -1, message: e.message || String(e) });
  }
}

// The levels the engine offers: its UCI_Elo option's range.
function eloRange(lines) {
  const m = lines.map((l) => /^option name UCI_Elo type spin default (\d+) min (\d+) max (\d+)/.exec(l)).find(Boolean);
  if (!m) return;
  const elo = $("elo");
  elo.min = m[2];
  elo.max = m[3];
  $("elo-min").textContent = m[2];
  $("elo-max").textContent = m[3];
}

function engineDied(engine, info) {
  if (engine && client?.engine !== engine) return;
  readClock();
  client = null;
  play = null;
  helper = null;
  review = null;
  if (analysis) analysis = null;
  clockStamp = null;
  engineError = info;
  try { engine?.terminate(); } catch { /* already gone */ }
  $("engine-state").textContent = "Engine stopped";
  $("banner-text").textContent = `The engine stopped (${info.message || "no message"}${typeof info.code === "number" ? `, exit code ${info.code}` : ""}). Your game is kept; start a new game to play on.`;
  $("banner").hidden = false;
  render();
}

// ---------------------------------------------------------------- wiring

$("btn-new").addEventListener("click", openNewDialog);
$("btn-undo").addEventListener("click", takeBack);
$("btn-hint").addEventListener("click", hint);
$("btn-movenow").addEventListener("click", moveNow);
$("btn-draw").addEventListener("click", offerDraw);
$("btn-resign").addEventListener("click", resign);
$("btn-flip").addEventListener("click", () => { flipped = !flipped; save(); render(); });
$("btn-analysis").addEventListener("click", toggleAnalysis);
$("btn-review").addEventListener("click", startReview);
$("nav-first").addEventListener("click", () => goTo(0));
$("nav-prev").addEventListener("click", () => goTo(currentPly() - 1));
$("nav-next").addEventListener("click", () => goTo(currentPly() + 1));
$("nav-last").addEventListener("click", () => goTo(game.moves.length));
$("btn-import").addEventListener("click", importText);
$("btn-download").addEventListener("click", downloadPgn);
$("btn-copy").addEventListener("click", copyPgn);
$("banner-close").addEventListener("click", () => { $("banner").hidden = true; });
$("banner-new").addEventListener("click", async () => {
  $("banner").hidden = true;
  held = true;
  if (!client) await startEngine();
  if (client) openNewDialog();
  else held = false;
});
$("new-dialog").addEventListener("close", () => {
  if (!held) return;
  held = false;
  readClock();
  render();
  engineTurn();
});
$("new-form").addEventListener("input", syncDialog);
$("new-cancel").addEventListener("click", () => $("new-dialog").close());
$("new-form").addEventListener("submit", (e) => {
  if (e.submitter?.value !== "start") return;
  const s = readSettings();
  localStorage.setItem(SETTINGS_KEY, JSON.stringify(s.form));
  startGame(s);
});

document.addEventListener("keydown", (e) => {
  if (e.target.closest?.("input, textarea, select, dialog") || e.ctrlKey || e.metaKey || e.altKey) return;
  const keys = {
    ArrowLeft: () => goTo(currentPly() - 1), ArrowRight: () => goTo(currentPly() + 1),
    Home: () => goTo(0), End: () => goTo(game.moves.length),
    n: openNewDialog, t: takeBack, h: hint, m: moveNow, f: () => $("btn-flip").click(), a: toggleAnalysis,
  };
  if (e.target.closest?.(".cm-chessboard") && e.key.startsWith("Arrow")) return;
  const f = keys[e.key];
  if (f) { e.preventDefault(); f(); }
});

if (!restore()) {
  game = newGame({ human: "w", opponent: { kind: "classic" }, tc: { base: 300000, inc: 3000 } });
  chess = replay(game);
}
render();
startEngine();
