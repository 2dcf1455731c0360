// The save files cross between the desktop and the browser unchanged: a set
// that the desktop build played and wrote, put into the browser's IndexedDB
// as the page's storage keeps it, loads into the same lists and hero as the
// desktop's report of it; after the same move by touch in both, the page's
// own saves, read back out of IndexedDB, decrypt with openssl alone to the
// desktop's JSON texts.
import { strict as assert } from 'node:assert';
import { execFileSync } from 'node:child_process';
import { copyFileSync, existsSync, mkdirSync, mkdtempSync, readFileSync, rmSync, writeFileSync } from 'node:fs';
import { tmpdir } from 'node:os';
import { join } from 'node:path';
import { readSaves, writeSaves } from '../lib/idbfs.mjs';
import { hook, kBag, sendToBackground, until, waitReady, waitScene } from '../lib/game.mjs';

export const kSaveFiles = ['Player.txt', 'Shop.txt', 'Knapsack.txt', 'Equip.txt', 'Action.txt', 'QiangHua.txt', 'DaZao.txt'];
const kRecord = 'SaveSet.json';  // the set's record: sizes and checksums, not encrypted

// A fresh folder holding the named files of a save set.
function copySet(from, to, names) {
  mkdirSync(to);
  for (const f of names) copyFileSync(join(from, f), join(to, f));
  return to;
}

// The key the game uses when nothing overrides it, read from its source.
export function defaultSaveKey(repo) {
  const text = readFileSync(join(repo, 'game/data/SaveSettings.h'), 'utf8');
  const m = /kDefaultSaveKey\s*=\s*"([^"]{32})"/.exec(text);
  if (!m) throw new Error('no 32-character kDefaultSaveKey in game/data/SaveSettings.h');
  return m[1];
}

// openssl alone, as anyone outside the game would read a save file.
export function opensslDecrypt(bytes, key) {
  return execFileSync('openssl', ['enc', '-d', '-aes-256-ecb', '-K', Buffer.from(key).toString('hex'), '-base64', '-A'],
    { input: bytes }).toString('utf8');
}

function desktop(t, args) {
  const env = { ...process.env };
  delete env.FOREST_SAVE_KEY;  // the default key, as the page has it
  return execFileSync(t.desktop, ['--headless', ...args], { env, stdio: ['ignore', 'pipe', 'pipe'], timeout: 120_000 });
}

export default {
  name: 'desktop-saves',
  async run(t) {
    assert.ok(existsSync(t.desktop), `no desktop build at ${t.desktop} (cmake --preset release && cmake --build build/release, or --desktop FILE)`);
    const key = defaultSaveKey(t.repo);
    const work = mkdtempSync(join(tmpdir(), 'forest-desktop-saves-'));
    try {
      // ---- a played set: the bot's first two game minutes, so nothing is new-game
      const played = join(work, 'played');
      desktop(t, ['--autoplay', '--seed', '3', '--seconds', '120', '--data-dir', played, '--log', join(work, 'played.log')]);
      const hasRecord = existsSync(join(played, kRecord));

      // ---- the desktop opens it at home and reports it
      const look = copySet(played, join(work, 'look'), kSaveFiles);
      desktop(t, ['--scene', 'GameHome', '--frames', '2', '--data-dir', look, '--report', join(work, 'look.json'), '--log', join(work, 'look.log')]);
      const want = JSON.parse(readFileSync(join(work, 'look.json'), 'utf8'));
      assert.ok(want.lists && want.hero, 'the desktop reports the set\'s lists and hero');
      assert.ok(want.hero.Level > 1 || want.lists.Shop.some((x) => x.count > 0),
        `the played set is not a new game (hero level ${want.hero.Level}), so loading it shows`);
      // A move both builds make by touch, so the page must write its own files: the
      // first backpack item onto the last empty backpack slot.
      const from = want.lists.Knapsack.findIndex((x) => x.count > 0);
      const to = want.lists.Knapsack.findLastIndex((x) => x.count === 0);
      assert.ok(from >= 0 && to > from, 'the played backpack has an item and an empty slot after it');
      const move = [kBag + `KnapsackGrid/Slot${from}`, kBag + `KnapsackGrid/Slot${to}`];

      // Two sets: the seven files alone (as a version without the set's record
      // wrote them), and with the record the desktop writes beside them now.
      const cases = [{ what: 'the seven files', names: kSaveFiles }];
      if (hasRecord) cases.push({ what: `the seven files and ${kRecord}`, names: [...kSaveFiles, kRecord] });
      for (const c of cases) {
        // ---- the desktop makes the move (an input script) and writes the set on quitting
        const moved = copySet(played, join(work, `moved-${c.names.length}`), c.names);
        const script = join(work, 'move.txt');
        writeFileSync(script, `wait 0.3\nclick Canvas/BottomButtons/TabBar/Tab背包\nwait 0.3\ndrag ${move[0]} ${move[1]} 0.3\nwait 0.3\n`);
        const reportFile = join(work, `moved-${c.names.length}.json`);
        desktop(t, ['--scene', 'GameHome', '--seconds', '2', '--script', script, '--data-dir', moved, '--report', reportFile, '--log', join(work, 'moved.log')]);
        const after = JSON.parse(readFileSync(reportFile, 'utf8'));
        assert.deepEqual(after.lists.Knapsack[to], want.lists.Knapsack[from], `the desktop's script moved the item (${c.what})`);

        // ---- the same set in the browser's storage before the page starts
        const files = Object.fromEntries(c.names.map((f) => [f, readFileSync(join(played, f))]));
        const { page, browser, fingers } = await t.open();
        await page.goto(t.url('__blank.html'));
        await writeSaves(page, files);
        await page.goto(t.url('index.html?scene=GameHome'), { waitUntil: 'load' });
        await waitReady(page);
        await waitScene(page, 'GameHome', 10_000);
        // The shop sells one unit every 5 game seconds: all this comes before the first sale.
        const got = await hook(page, 'report');
        for (const name of Object.keys(want.lists))
          assert.deepEqual(got.lists[name], want.lists[name], `the browser loads the desktop's list ${name} as the desktop does (${c.what})`);
        assert.deepEqual(got.hero, want.hero, `the browser loads the desktop's hero as the desktop does (${c.what})`);
        await fingers.tap('Canvas/BottomButtons/TabBar/Tab背包');
        await until(page, 'the backpack panel', async (p) => !!(await hook(p, 'rect', move[1])));
        await fingers.drag(move[0], move[1]);
        const mine = await until(page, 'the item moved', async (p) => {
          const r = await hook(p, 'report');
          return r.lists.Knapsack[to].count > 0 && r;
        }, { timeoutMs: 3000 });
        assert.deepEqual(mine.lists, after.lists, `after the same move the browser's lists are the desktop's (${c.what})`);

        // ---- the page's own saves of that state, out of IndexedDB, through openssl
        await sendToBackground(page, browser);
        const saved = await readSaves(page);
        writeFileSync(join(t.artifacts, `browser-saves-${c.names.length}.json`),
          JSON.stringify(Object.fromEntries(Object.entries(saved).map(([k, v]) => [k, v.toString('latin1')])), null, 1));
        assert.ok(saved['Knapsack.txt'] && !saved['Knapsack.txt'].equals(files['Knapsack.txt']),
          `the page wrote its own Knapsack.txt after the move (${c.what})`);
        for (const f of kSaveFiles) {
          assert.ok(saved[f], `the page saved ${f} into IndexedDB (it holds: ${Object.keys(saved).join(', ') || 'nothing'})`);
          let text;
          try {
            text = opensslDecrypt(saved[f], key);
          } catch (e) {
            assert.fail(`the browser's ${f} does not decrypt with openssl: ${e.stderr?.toString().trim() || e.message}`);
          }
          assert.equal(text, opensslDecrypt(readFileSync(join(moved, f)), key),
            `the browser's ${f} decrypts to the desktop's JSON text of the same state (${c.what})`);
          if (!saved[f].equals(readFileSync(join(moved, f)))) t.log(`note: ${f} decrypts alike but its bytes differ from the desktop's`);
        }
        if (existsSync(join(moved, kRecord)))
          assert.deepEqual(JSON.parse(saved[kRecord] ?? 'null'), JSON.parse(readFileSync(join(moved, kRecord), 'utf8')),
            `the browser's ${kRecord} is the desktop's (${c.what})`);
        await t.closeBrowsers();
      }
    } finally {
      rmSync(work, { recursive: true, force: true });
    }
  },
};
