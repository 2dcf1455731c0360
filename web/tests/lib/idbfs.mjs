// The page's saves as they sit in the browser: emscripten's IDBFS keeps the
// data directory /forest in the IndexedDB database "/forest", object store
// "FILE_DATA" (with an index "timestamp"), one record per file keyed by its
// full path: {timestamp: Date, mode, contents: Uint8Array}.

export const kDb = '/forest';
export const kStore = 'FILE_DATA';
const kDbVersion = 21;  // the version IDBFS opens; same here, so it finds its store as made
const kFileMode = 0o100666;

// Writes files ({name: Buffer}) into the store as IDBFS would have, before the game starts.
export async function writeSaves(page, files) {
  const entries = Object.entries(files).map(([name, data]) => [`${kDb}/${name}`, [...data]]);
  await page.evaluate(async (db, store, version, mode, list) => {
    const open = indexedDB.open(db, version);
    open.onupgradeneeded = () => {
      const s = open.result.objectStoreNames.contains(store)
        ? open.transaction.objectStore(store)
        : open.result.createObjectStore(store);
      if (!s.indexNames.contains('timestamp')) s.createIndex('timestamp', 'timestamp', { unique: false });
    };
    const conn = await new Promise((ok, fail) => { open.onsuccess = () => ok(open.result); open.onerror = () => fail(open.error); });
    const tx = conn.transaction(store, 'readwrite');
    const when = new Date();
    for (const [key, bytes] of list) tx.objectStore(store).put({ timestamp: when, mode, contents: new Uint8Array(bytes) }, key);
    await new Promise((ok, fail) => { tx.oncomplete = ok; tx.onerror = () => fail(tx.error); });
    conn.close();
  }, kDb, kStore, kDbVersion, kFileMode, entries);
}

// Every file record of the store: {name: Buffer}, names relative to /forest.
export async function readSaves(page) {
  const list = await page.evaluate(async (db, store) => {
    const conn = await new Promise((ok, fail) => { const r = indexedDB.open(db); r.onsuccess = () => ok(r.result); r.onerror = () => fail(r.error); });
    if (!conn.objectStoreNames.contains(store)) { conn.close(); return []; }
    const tx = conn.transaction(store, 'readonly');
    const out = [];
    await new Promise((ok, fail) => {
      const c = tx.objectStore(store).openCursor();
      c.onsuccess = () => {
        const cur = c.result;
        if (!cur) return ok();
        if (cur.value && cur.value.contents) out.push([String(cur.key), Array.from(cur.value.contents)]);
        cur.continue();
      };
      c.onerror = () => fail(c.error);
    });
    conn.close();
    return out;
  }, kDb, kStore);
  const files = {};
  for (const [key, bytes] of list) if (key.startsWith(kDb + '/')) files[key.slice(kDb.length + 1)] = Buffer.from(bytes);
  return files;
}
