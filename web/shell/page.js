// The page around the game: turns the address's query into the command line,
// mounts the saves' storage before the game starts, shows the download, pauses
// the game (which writes the saves) and flushes the storage when the page goes
// hidden, unlocks audio and asks for fullscreen at the first touch, and offers
// the read-only test hook window.forest.
"use strict";
(function () {
  const DATA_DIR = "/forest";
  const $ = (id) => document.getElementById(id);
  const fill = $("loading-fill");
  const loadingText = $("loading-text");
  let booted = false;
  let ended = false;

  // ---- the command line, from the query: ?autoplay&seed=7 -> --autoplay --seed 7
  function argumentsFromQuery(search) {
    const args = [];
    for (const [key, value] of new URLSearchParams(search)) {
      if (!/^[a-z][a-z0-9-]*$/.test(key)) continue;  // only option names; the game refuses the rest
      args.push("--" + key);
      if (value !== "") args.push(value);
    }
    return args;
  }

  // ---- the loading bar: the game's code (most of the bytes), then its data
  const progress = { wasm: 0, data: 0 };
  function showProgress() {
    const f = Math.min(1, 0.8 * progress.wasm + 0.2 * progress.data);
    fill.style.width = (100 * f).toFixed(1) + "%";
    loadingText.textContent = "加载中… " + Math.round(100 * f) + "%";
  }

  const fileSizes = fetch("files.json", { credentials: "same-origin" })
    .then((r) => (r.ok ? r.json() : {}))
    .catch(() => ({}));

  // Fetches the game's code with progress, then compiles it.
  function instantiateWasm(imports, receive) {
    (async () => {
      const response = await fetch("forest.wasm", { credentials: "same-origin" });
      if (!response.ok) throw new Error("forest.wasm: " + response.status);
      // The size before compression, written beside the page when it was built.
      const total = (await fileSizes)["forest.wasm"] || 0;
      let bytes;
      if (response.body && total > 0) {
        const reader = response.body.getReader();
        const chunks = [];
        let at = 0;
        for (;;) {
          const { done, value } = await reader.read();
          if (done) break;
          chunks.push(value);
          at += value.length;
          progress.wasm = Math.min(1, at / total);
          showProgress();
        }
        bytes = new Uint8Array(at);
        let to = 0;
        for (const c of chunks) { bytes.set(c, to); to += c.length; }
      } else {
        bytes = new Uint8Array(await response.arrayBuffer());
      }
      progress.wasm = 1;
      showProgress();
      const { instance, module } = await WebAssembly.instantiate(bytes, imports);
      receive(instance, module);
    })().catch((e) => fatal("游戏无法加载：" + e.message));
    return {};
  }

  // ---- storage: IndexedDB behind emscripten's IDBFS, loaded before main()
  let storageError = null;
  let flushes = 0;
  let flushing = false;
  let flushAgain = false;
  function storageProblem(message) {
    if (storageError) return;  // said once
    storageError = message;
    const note = $("storage-note");
    note.textContent = message;
    note.hidden = false;
    setTimeout(() => { note.hidden = true; }, 8000);
  }
  // IndexedDB only writes after the event that asked for it has returned, and
  // a page being reloaded or closed may never get there. So each flush first
  // puts the whole data folder into localStorage, which is written at once;
  // the next start lays that journal over what IndexedDB holds, and a flush
  // that reached IndexedDB clears it.
  const JOURNAL = "forest-saves-journal";
  function folderFiles() {
    const FS = Module.FS, out = {};
    for (const name of FS.readdir(DATA_DIR)) {
      const path = DATA_DIR + "/" + name;
      if (name === "." || name === ".." || !FS.isFile(FS.stat(path).mode)) continue;
      const bytes = FS.readFile(path);
      let text = "";
      for (let i = 0; i < bytes.length; i += 0x8000) text += String.fromCharCode.apply(null, bytes.subarray(i, i + 0x8000));
      out[name] = btoa(text);
    }
    return out;
  }
  function writeJournal() {
    try {
      localStorage.setItem(JOURNAL, JSON.stringify({ files: folderFiles() }));
      return true;
    } catch (e) {
      // No room or no localStorage: IndexedDB alone. An older journal must
      // not outlive this flush and be laid over newer saves at the next start.
      clearJournal();
      return false;
    }
  }
  // Said when IndexedDB fails but localStorage keeps the saves.
  const kDatabaseOnly = "浏览器数据库不可用：进度改存于本地存储";
  function journalWorks() {
    try {
      localStorage.setItem(JOURNAL + "-probe", "1");
      localStorage.removeItem(JOURNAL + "-probe");
      return true;
    } catch (e) {
      return false;
    }
  }
  function clearJournal() {
    try { localStorage.removeItem(JOURNAL); } catch (e) { /* nothing to clear */ }
  }
  // A journal left by a flush that never reached IndexedDB is newer than what IndexedDB holds.
  function applyJournal() {
    let journal = null;
    try { journal = JSON.parse(localStorage.getItem(JOURNAL) || "null"); } catch (e) { journal = null; }
    if (!journal || typeof journal.files !== "object" || journal.files === null) return false;
    const FS = Module.FS;
    for (const name of FS.readdir(DATA_DIR)) {
      const path = DATA_DIR + "/" + name;
      if (name !== "." && name !== ".." && FS.isFile(FS.stat(path).mode) && !(name in journal.files)) FS.unlink(path);
    }
    for (const [name, data] of Object.entries(journal.files)) {
      if (!/^[^/\0]+$/.test(name) || name === "." || name === ".." || typeof data !== "string") continue;
      const text = atob(data), bytes = new Uint8Array(text.length);
      for (let i = 0; i < text.length; i++) bytes[i] = text.charCodeAt(i);
      FS.writeFile(DATA_DIR + "/" + name, bytes);
    }
    return true;
  }
  function flush() {
    if (flushing) { flushAgain = true; writeJournal(); return; }
    flushing = true;
    const journalled = writeJournal();
    Module.FS.syncfs(false, (err) => {
      flushing = false;
      if (err) {
        storageProblem(journalled ? kDatabaseOnly : "无法保存进度：浏览器存储已满或被拒绝");
      } else {
        flushes++;
        if (!flushAgain) clearJournal();
      }
      if (flushAgain) { flushAgain = false; flush(); }
    });
  }
  function mountStorage() {
    // Ask the browser to keep the saves when it runs short of space (it may say no).
    if (navigator.storage && navigator.storage.persist) navigator.storage.persist().catch(() => {});
    const FS = Module.FS;
    FS.mkdir(DATA_DIR);
    FS.mount(Module.IDBFS, {}, DATA_DIR);
    Module.addRunDependency("storage");
    let done = false;
    const finish = (err) => {
      if (done) return;
      done = true;
      let journalled = false;
      try { journalled = applyJournal(); } catch (e) { journalled = false; }
      if (err) storageProblem(journalWorks() ? kDatabaseOnly : "浏览器存储不可用：本次进度不会保存");
      Module.removeRunDependency("storage");
      // What the journal brought back goes to IndexedDB once the game has started.
      if (journalled && !err) Module.postRun = [].concat(Module.postRun || [], () => flush());
    };
    try {
      FS.syncfs(true, finish);
    } catch (e) {
      finish(e);
    }
    // A storage that never answers must not hold the game back.
    setTimeout(() => finish(new Error("storage timed out")), 5000);
  }

  // ---- pause: hidden page = application in the background
  let hidden = false;
  function pause(on) {
    if (!booted || on === hidden) return;
    hidden = on;
    Module._forest_pause(on ? 1 : 0);
    if (on) flush();
  }
  document.addEventListener("visibilitychange", () => pause(document.visibilityState === "hidden"));
  window.addEventListener("pagehide", () => pause(true));
  window.addEventListener("pageshow", () => { if (document.visibilityState === "visible") pause(false); });
  // The Android shell calls these from its activity's pause and resume.
  window.forestPause = () => pause(true);
  window.forestResume = () => pause(false);

  // ---- the first touch: audio may start, fullscreen and landscape are asked for
  function firstGesture() {
    const el = document.documentElement;
    if (el.requestFullscreen && !document.fullscreenElement) {
      el.requestFullscreen({ navigationUI: "hide" }).then(() => {
        if (screen.orientation && screen.orientation.lock) screen.orientation.lock("landscape").catch(() => {});
      }).catch(() => {});
    }
    const ctx = Module.SDL2 && Module.SDL2.audioContext;
    if (ctx && ctx.state === "suspended") ctx.resume();
  }
  for (const type of ["touchend", "mouseup", "keydown"]) window.addEventListener(type, firstGesture, { once: true, capture: true });
  // The browser's own gestures never fire over the game.
  for (const type of ["contextmenu", "selectstart", "dragstart", "gesturestart"])
    document.addEventListener(type, (e) => e.preventDefault());
  document.addEventListener("touchmove", (e) => { if (e.cancelable) e.preventDefault(); }, { passive: false });
  document.addEventListener("wheel", (e) => { if (e.ctrlKey) e.preventDefault(); }, { passive: false });

  // A document beside the page (the licence notices), over the game until closed.
  function openDocument(name) {
    if (!/^[a-z][a-z0-9_-]*\.txt$/.test(name)) return;  // only our own text files
    const box = $("document");
    $("document-frame").src = name;
    box.hidden = false;
  }
  $("document-close").addEventListener("click", () => {
    $("document").hidden = true;
    $("document-frame").src = "about:blank";
  });

  function fatal(message) {
    const el = $("fatal");
    el.textContent = message;
    el.hidden = false;
    $("loading").style.display = "none";
  }

  // ---- the read-only test hook
  let readyResolve;
  const ready = new Promise((r) => { readyResolve = r; });
  const text = (fn, ...args) => Module.ccall(fn, "string", args.map(() => "string"), args);
  function toCss(r) {
    if (!r) return null;
    const c = $("canvas");
    const box = c.getBoundingClientRect();
    const sx = box.width / c.width, sy = box.height / c.height;
    const out = { x: box.left + r.x * sx, y: box.top + r.y * sy };
    if ("w" in r) { out.w = r.w * sx; out.h = r.h * sy; }
    if ("name" in r) out.name = r.name;
    return out;
  }
  window.forest = Object.freeze({
    ready,
    ended: () => ended,
    scene: () => (booted ? text("forest_scene") : ""),
    frame: () => (booted ? Module._forest_frame() : 0),
    report: () => (booted ? JSON.parse(text("forest_report")) : null),
    rect: (path) => (booted ? toCss(JSON.parse(text("forest_rect", String(path)))) : null),
    tagged: (tag) => (booted ? JSON.parse(text("forest_tagged", String(tag))).map(toCss) : []),
    text: (path) => (booted ? JSON.parse(text("forest_text", String(path))) : null),
    stats: () => (booted ? JSON.parse(text("forest_stats")) : null),
    flushes: () => flushes,
    storageError: () => storageError,
  });

  function watchFirstFrame() {
    if (Module._forest_frame && Module._forest_frame() > 0) {
      booted = true;
      $("loading").style.display = "none";
      readyResolve();
      return;
    }
    requestAnimationFrame(watchFirstFrame);
  }

  window.Module = {
    canvas: $("canvas"),
    arguments: argumentsFromQuery(location.search),
    instantiateWasm,
    preRun: [mountStorage],
    onRuntimeInitialized: () => requestAnimationFrame(watchFirstFrame),
    print: (t) => console.log(t),
    printErr: (t) => console.warn(t),
    onFatal: (why) => fatal("游戏无法启动：" + why),
    openDocument,
    onGameEnded: () => { ended = true; flush(); },
    onAbort: (what) => fatal("游戏出错：" + what),
    setStatus: (s) => {
      const m = /\((\d+(?:\.\d+)?)\/(\d+(?:\.\d+)?)\)/.exec(s || "");
      if (m) { progress.data = Number(m[1]) / Number(m[2]); showProgress(); }
    },
    monitorRunDependencies: () => {},
  };
})();
