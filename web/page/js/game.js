// The game as the page keeps it: plain data that goes to localStorage and
// back, and what follows from it through chess.js.
import { Chess, DEFAULT_POSITION, validateFen } from "../vendor/chess.js/chess.js";

export const START_FEN = DEFAULT_POSITION;

export function opponentLabel(opp) {
  if (opp.kind === "strong") return "Osprey Strong";
  if (opp.kind === "level") return `Osprey level ${opp.elo}`;
  return "Osprey Classic";
}

// The engine options that make the opponent of a game.
export function opponentOptions(opp) {
  return {
    Mode: opp.kind === "classic" ? "Classic" : "Strong",
    UCI_LimitStrength: opp.kind === "level" ? "true" : "false",
    UCI_Elo: opp.kind === "level" ? opp.elo : 1500,
    MultiPV: 1,
    UCI_AnalyseMode: "false",
  };
}

// Strong at full strength, for hints, draw offers, analysis and review.
export function strongOptions(multipv = 1) {
  return { Mode: "Strong", UCI_LimitStrength: "false", UCI_Elo: 1500, MultiPV: multipv, UCI_AnalyseMode: "true" };
}

export function newGame({ human, opponent, tc, startFen = START_FEN, moves = [] }) {
  return {
    startFen, moves, human, opponent,
    tc, // {base, inc} in ms, or null
    clocks: tc ? { w: tc.base, b: tc.base } : null,
    result: null, // {score: "1-0"|"0-1"|"1/2-1/2", reason}
    evals: null, // after a review: one score (white's view, cp) per position
    date: new Date().toISOString().slice(0, 10).replace(/-/g, "."),
  };
}

// chess.js at the game's last position (or after `upto` half-moves).
export function replay(game, upto = game.moves.length) {
  const chess = new Chess(game.startFen);
  for (const uci of game.moves.slice(0, upto)) chess.move(uciMove(uci));
  return chess;
}

export function uciMove(uci) {
  return { from: uci.slice(0, 2), to: uci.slice(2, 4), promotion: uci[4] };
}

export function toUci(move) {
  return move.from + move.to + (move.promotion || "");
}

// The result the rules give at this position, or null.
export function rulesResult(chess) {
  if (chess.isCheckmate()) return { score: chess.turn() === "w" ? "0-1" : "1-0", reason: `${chess.turn() === "w" ? "Black" : "White"} mates` };
  if (chess.isStalemate()) return { score: "1/2-1/2", reason: "Stalemate" };
  if (chess.isInsufficientMaterial()) return { score: "1/2-1/2", reason: "Insufficient material" };
  if (chess.isThreefoldRepetition()) return { score: "1/2-1/2", reason: "Threefold repetition" };
  if (chess.isDrawByFiftyMoves()) return { score: "1/2-1/2", reason: "Fifty-move rule" };
  return null;
}

// Only a bare king (or king and one minor piece) cannot mate: a flag against
// such a side is a draw.
export function canMate(chess, color) {
  let minors = 0, others = 0;
  for (const row of chess.board()) for (const sq of row) {
    if (!sq || sq.color !== color || sq.type === "k") continue;
    if (sq.type === "n" || sq.type === "b") minors++; else others++;
  }
  return others > 0 || minors > 1;
}

export function pgnOf(game) {
  const chess = replay(game);
  const you = "You", osprey = opponentLabel(game.opponent);
  chess.setHeader("Event", "Osprey in a browser");
  chess.setHeader("Site", "Osprey web page");
  chess.setHeader("Date", game.date);
  chess.setHeader("White", game.human === "w" ? you : osprey);
  chess.setHeader("Black", game.human === "b" ? you : osprey);
  chess.setHeader("Result", game.result ? game.result.score : "*");
  chess.setHeader("Opponent", osprey);
  if (game.opponent.kind === "level") chess.setHeader(game.human === "w" ? "BlackElo" : "WhiteElo", String(game.opponent.elo));
  chess.setHeader("TimeControl", game.tc ? `${game.tc.base / 1000}+${game.tc.inc / 1000}` : "-");
  if (game.result) chess.setHeader("Termination", game.result.reason);
  if (game.startFen !== START_FEN) {
    chess.setHeader("SetUp", "1");
    chess.setHeader("FEN", game.startFen);
  }
  return chess.pgn({ maxWidth: 80 });
}

// A PGN or a FEN as {startFen, moves, result}; throws an Error whose message
// says what is wrong.
export function parseImport(text) {
  const t = text.trim();
  if (!t) throw new Error("There is nothing to load: paste a PGN or a FEN first.");
  const looksFen = /^[1-8pnbrqkPNBRQK]+(\/[1-8pnbrqkPNBRQK]+){7}\s/.test(t + " ") && !t.includes("[");
  if (looksFen) {
    const v = validateFen(t);
    if (!v.ok) throw new Error(`That FEN is not a legal position: ${v.error.replace(/^Invalid FEN: /, "")}.`);
    const chess = new Chess(t);
    return { startFen: chess.fen(), moves: [], result: rulesResult(chess) };
  }
  const chess = new Chess();
  try {
    chess.loadPgn(t);
  } catch (e) {
    const where = /but "(.*)" found/.exec(e.message);
    const bad = /Invalid move in PGN: (\S+)/.exec(e.message);
    throw new Error(bad ? `That PGN has an illegal move: ${bad[1]}.`
      : `That is neither a FEN nor a PGN that can be read${where ? ` (stuck at "${where[1]}")` : ""}.`);
  }
  const history = chess.history({ verbose: true });
  if (!history.length && !chess.getHeaders().FEN) throw new Error("That PGN has no moves and no position.");
  const startFen = history.length ? history[0].before : chess.fen();
  const headers = chess.getHeaders();
  let result = rulesResult(chess);
  if (!result && ["1-0", "0-1", "1/2-1/2"].includes(headers.Result)) result = { score: headers.Result, reason: headers.Termination || "Result of the imported game" };
  return { startFen, moves: history.map(toUci), result };
}
