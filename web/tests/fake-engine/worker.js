// The stand-in engine's worker (see engine.js).
import { Chess } from "../vendor/chess.js/chess.js";

let chess = new Chess();
let timer = null, pending = null;
const out = (line) => postMessage({ line });
const value = { p: 100, n: 300, b: 300, r: 500, q: 900, k: 0 };
function material() {
  let s = 0;
  for (const row of chess.board()) for (const sq of row) if (sq) s += (sq.color === chess.turn() ? 1 : -1) * value[sq.type];
  return s;
}
function finish() {
  clearTimeout(timer); timer = null;
  if (!pending) return;
  const moves = pending; pending = null;
  if (!moves.length) { out(`info depth 0 score ${chess.isCheck() ? "mate 0" : "cp 0"}`); out("bestmove (none)"); return; }
  const m = moves[Math.floor(Math.random() * moves.length)];
  out(`info depth 1 multipv 1 score cp ${material()} nodes 1 time 1 pv ${m.lan}`);
  out(`bestmove ${m.lan}`);
}
onmessage = ({ data }) => {
  const [cmd, ...rest] = data.trim().split(/\s+/);
  if (cmd === "uci") { out("id name Osprey stand-in"); out("option name UCI_Elo type spin default 1500 min 1000 max 2800"); out("uciok"); }
  else if (cmd === "isready") out("readyok");
  else if (cmd === "crash") postMessage({ exit: { code: 134, message: "stand-in crash" } });
  else if (cmd === "position") {
    const mi = rest.indexOf("moves");
    const head = mi < 0 ? rest : rest.slice(0, mi);
    chess = new Chess(head[0] === "fen" ? head.slice(1).join(" ") : undefined);
    if (mi >= 0) for (const u of rest.slice(mi + 1)) chess.move({ from: u.slice(0, 2), to: u.slice(2, 4), promotion: u[4] });
  } else if (cmd === "go") {
    pending = chess.moves({ verbose: true });
    const i = rest.indexOf("movetime");
    if (!rest.includes("infinite")) { const w = rest.indexOf(chess.turn() === "w" ? "wtime" : "btime"); timer = setTimeout(finish, i >= 0 ? Number(rest[i + 1]) : w >= 0 ? Math.min(5000, Number(rest[w + 1]) / 30) : 300); }
  } else if (cmd === "stop") finish();
};
