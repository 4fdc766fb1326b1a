// The review: which moves lost the most, and the graph of the evaluation
// over the game, drawn as SVG.
import { Chess } from "../vendor/chess.js/chess.js";
import { uciMove } from "./game.js";

const CAP = 1000; // centipawns: beyond this a side is simply winning
const clamp = (v) => Math.max(-CAP, Math.min(CAP, v));

// The moves that cost their side a pawn or more, worst first (at most five):
// {ply (1-based), san, color, loss in cp, kind, label}.
export function worstMoves(game, evals) {
  const c = new Chess(game.startFen);
  const out = [];
  game.moves.forEach((u, i) => {
    const color = c.turn();
    const san = c.move(uciMove(u)).san;
    if (evals[i] === undefined || evals[i + 1] === undefined) return;
    const sign = color === "w" ? 1 : -1;
    const loss = sign * (clamp(evals[i]) - clamp(evals[i + 1]));
    if (loss >= 100) out.push({ ply: i + 1, san, color, loss, kind: loss >= 300 ? "blunder" : "mistake", label: loss >= 300 ? "??" : "?" });
  });
  return out.sort((a, b) => b.loss - a.loss).slice(0, 5);
}

const NS = "http://www.w3.org/2000/svg";
function el(name, attrs, parent) {
  const e = document.createElementNS(NS, name);
  for (const [k, v] of Object.entries(attrs)) e.setAttribute(k, v);
  parent.append(e);
  return e;
}

// evals: white's view in cp, one per position; count: positions in the game;
// current: the position shown; marks: plies to mark; onPick(ply).
export function drawGraph(svg, evals, count, current, marks, onPick) {
  const W = 400, H = 120, mid = H / 2;
  svg.textContent = "";
  const x = (i) => (count <= 1 ? 0 : (i / (count - 1)) * W);
  const y = (v) => mid - (mid - 4) * Math.tanh(clamp(v) / 400);
  el("rect", { x: 0, y: 0, width: W, height: H, class: "graph-bg" }, svg);
  const pts = [];
  evals.forEach((v, i) => { if (v !== undefined) pts.push([x(i), y(v)]); });
  if (pts.length) {
    const area = [`M ${pts[0][0]} ${H}`, ...pts.map(([a, b]) => `L ${a} ${b}`), `L ${pts.at(-1)[0]} ${H}`, "Z"].join(" ");
    el("path", { d: area, class: "graph-white" }, svg);
    el("polyline", { points: pts.map((p) => p.join(",")).join(" "), class: "graph-line" }, svg);
  }
  el("line", { x1: 0, x2: W, y1: mid, y2: mid, class: "graph-mid" }, svg);
  el("line", { x1: x(current), x2: x(current), y1: 0, y2: H, class: "graph-cursor" }, svg);
  for (const ply of marks) {
    if (evals[ply] === undefined) continue;
    el("circle", { cx: x(ply), cy: y(evals[ply]), r: 4, class: "graph-mark" }, svg);
  }
  svg.dataset.points = String(pts.length);
  svg.onclick = (e) => {
    const r = svg.getBoundingClientRect();
    onPick(Math.round(((e.clientX - r.left) / r.width) * (count - 1)));
  };
}
