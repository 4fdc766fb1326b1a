// A stand-in for the WebAssembly engine with the same main-thread API: a
// worker that answers uci, isready, position and go with a legal move drawn
// at random. Only for working on the page before the real engine is built.
export class OspreyEngine {
  static async create({ workerUrl }) {
    const e = new OspreyEngine(new Worker(workerUrl, { type: "module" }));
    await new Promise((ok, fail) => {
      e.onLine = (l) => { if (l === "uciok") ok(); };
      e.worker.onerror = (ev) => fail(new Error(ev.message || "worker failed"));
      e.send("uci");
    });
    e.onLine = () => {};
    e.worker.onerror = (ev) => e.onExit({ code: 1, message: ev.message || "worker failed" });
    return e;
  }
  constructor(worker) {
    this.worker = worker;
    this.onLine = () => {};
    this.onExit = () => {};
    worker.onmessage = (m) => {
      if (m.data.exit) this.onExit(m.data.exit); else this.onLine(m.data.line);
    };
  }
  send(line) { this.worker.postMessage(line); }
  terminate() { this.worker.terminate(); }
}
