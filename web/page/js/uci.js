// The page's side of UCI: one engine, one search at a time. Each search
// names the options it needs (only changed ones are sent), its position and
// its limits; it ends with the engine's bestmove, or as cancelled when a
// newer search or a cancel() took its place.

export function parseInfo(line) {
  const t = line.split(/\s+/);
  if (t[0] !== "info" || t[1] === "string") return null;
  const info = { multipv: 1 };
  for (let i = 1; i < t.length; i++) {
    const k = t[i];
    if (k === "depth" || k === "multipv" || k === "nodes" || k === "time" || k === "nps") info[k] = Number(t[++i]);
    else if (k === "score") {
      const kind = t[++i], n = Number(t[++i]);
      info.score = kind === "mate" ? { mate: n } : { cp: n };
      if (t[i + 1] === "lowerbound" || t[i + 1] === "upperbound") info.bound = t[++i];
    } else if (k === "pv") { info.pv = t.slice(i + 1); break; }
  }
  return info.score ? info : null;
}

// A score for the side to move as one number of centipawns; mates are
// placed beyond any material count, the nearer the larger.
export function scoreValue(score) {
  if (!score) return 0;
  if (score.mate !== undefined) {
    if (score.mate === 0) return -100000;
    return score.mate > 0 ? 100000 - score.mate : -100000 - score.mate;
  }
  return score.cp;
}

export class EngineClient {
  constructor(engine) {
    this.engine = engine;
    this.options = new Map();
    this.current = null;
    this.chain = Promise.resolve();
    this.onLine = () => {};
    engine.onLine = (line) => this.#line(line);
  }

  setOption(name, value) {
    const v = String(value);
    if (this.options.get(name) === v) return;
    this.options.set(name, v);
    this.engine.send(`setoption name ${name} value ${v}`);
  }

  // search({options, fen, moves, go, onInfo}) -> {done: Promise<result>, stop(), cancel()}
  // result: {bestmove, lines: [info by multipv], cancelled}
  search({ options = {}, fen, moves = [], go, onInfo = () => {} }) {
    const job = { options, fen, moves, go, onInfo, lines: [], cancelled: false, started: false };
    job.done = new Promise((resolve) => { job.resolve = resolve; });
    if (this.latest) this.#cancel(this.latest);
    const wait = this.chain;
    this.latest = job;
    this.chain = job.done;
    wait.then(() => this.#start(job));
    return {
      done: job.done,
      stop: () => { if (job.started && !job.ended) this.engine.send("stop"); },
      cancel: () => this.#cancel(job),
    };
  }

  #cancel(job) {
    if (job.ended) return;
    job.cancelled = true;
    if (job.started) this.engine.send("stop");
  }

  #start(job) {
    if (job.cancelled) { job.ended = true; job.resolve({ cancelled: true, lines: [] }); return; }
    this.current = job;
    for (const [k, v] of Object.entries(job.options)) this.setOption(k, v);
    const pos = job.fen ? `position fen ${job.fen}` : "position startpos";
    this.engine.send(job.moves.length ? `${pos} moves ${job.moves.join(" ")}` : pos);
    job.started = true;
    this.engine.send(`go ${job.go}`);
  }

  #line(line) {
    this.onLine(line);
    const job = this.current;
    if (!job || job.ended) return;
    if (line.startsWith("info")) {
      const info = parseInfo(line);
      if (info && !job.cancelled) {
        job.lines[info.multipv - 1] = info;
        job.onInfo(job.lines, info);
      }
    } else if (line.startsWith("bestmove")) {
      job.ended = true;
      const best = line.split(/\s+/)[1];
      job.resolve({ bestmove: best === "(none)" ? null : best, lines: job.lines, cancelled: job.cancelled });
    }
  }
}
