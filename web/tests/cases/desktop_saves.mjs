// The save files cross between the desktop and the browser unchanged: a set
// that the desktop build played and wrote, put into the browser's IndexedDB
// as the page's storage keeps it, loads into the same lists and hero as the
// desktop's report of it; and the page's own saves of that state, read back
// out of IndexedDB, decrypt with openssl alone to the desktop's JSON texts.
import { strict as assert } from 'node:assert';
import { execFileSync } from 'node:child_process';
import { copyFileSync, existsSync, mkdirSync, mkdtempSync, readFileSync, rmSync, writeFileSync } from 'node:fs';
import { tmpdir } from 'node:os';
import { join } from 'node:path';
import { readSaves, writeSaves } from '../lib/idbfs.mjs';
import { hook, sendToBackground, waitReady, waitScene } from '../lib/game.mjs';

export const kSaveFiles = ['Player.txt', 'Shop.txt', 'Knapsack.txt', 'Equip.txt', 'Action.txt', 'QiangHua.txt', 'DaZao.txt'];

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
      const set = join(work, 'set');
      mkdirSync(set);
      for (const f of kSaveFiles) copyFileSync(join(played, f), join(set, f));
      const files = Object.fromEntries(kSaveFiles.map((f) => [f, readFileSync(join(set, f))]));

      // ---- the desktop opens it at home, reports it and writes it again on quitting
      const again = join(work, 'again');
      mkdirSync(again);
      for (const f of kSaveFiles) copyFileSync(join(set, f), join(again, f));
      const reportFile = join(work, 'desktop.json');
      desktop(t, ['--scene', 'GameHome', '--frames', '2', '--data-dir', again, '--report', reportFile, '--log', join(work, 'again.log')]);
      const want = JSON.parse(readFileSync(reportFile, 'utf8'));
      assert.ok(want.lists && want.hero, `the desktop reports the set's lists and hero (${reportFile})`);
      assert.ok(want.hero.Level > 1 || want.lists.Shop.some((s) => s.count > 0),
        `the played set is not a new game (hero level ${want.hero.Level}), so loading it shows`);

      // ---- the same set in the browser's storage before the page starts
      const { page, browser } = await t.open();
      await page.goto(t.url('__blank.html'));
      await writeSaves(page, files);
      await page.goto(t.url('index.html?scene=GameHome'), { waitUntil: 'load' });
      await waitReady(page);
      await waitScene(page, 'GameHome', 10_000);
      // The shop sells one unit every 5 game seconds: read before the first sale.
      const got = await hook(page, 'report');
      for (const name of Object.keys(want.lists))
        assert.deepEqual(got.lists[name], want.lists[name], `the browser loads the desktop's list ${name} as the desktop does`);
      assert.deepEqual(got.hero, want.hero, 'the browser loads the desktop\'s hero as the desktop does');

      // ---- the page's own saves of that state, out of IndexedDB, through openssl
      await sendToBackground(page, browser);
      const saved = await readSaves(page);
      writeFileSync(join(t.artifacts, 'browser-saves.json'),
        JSON.stringify(Object.fromEntries(Object.entries(saved).map(([k, v]) => [k, v.toString('latin1')])), null, 1));
      for (const f of kSaveFiles) {
        assert.ok(saved[f], `the page saved ${f} into IndexedDB (it holds: ${Object.keys(saved).join(', ') || 'nothing'})`);
        let text;
        try {
          text = opensslDecrypt(saved[f], key);
        } catch (e) {
          assert.fail(`the browser's ${f} does not decrypt with openssl: ${e.stderr?.toString().trim() || e.message}`);
        }
        const desktopText = opensslDecrypt(readFileSync(join(again, f)), key);
        assert.equal(text, desktopText, `the browser's ${f} decrypts to the desktop's JSON text of the same state`);
        if (!saved[f].equals(readFileSync(join(again, f)))) t.log(`note: ${f} decrypts alike but its bytes differ from the desktop's`);
      }
    } finally {
      rmSync(work, { recursive: true, force: true });
    }
  },
};
