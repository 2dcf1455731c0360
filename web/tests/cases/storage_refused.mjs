// Storage the browser refuses, or that is full: the game still plays to
// home, says so on screen once (#storage-note), and never counts a failed
// save as flushed.
import { strict as assert } from 'node:assert';
import { enterHome, hook, sendToBackground, until, waitReady } from '../lib/game.mjs';

// Each case breaks IndexedDB in the page before any of its scripts run.
const kCases = [
  {
    what: 'refused (opening the database throws, as with storage blocked)',
    breakIt: () => {
      IDBFactory.prototype.open = function () {
        throw new DOMException('The user denied permission to access the database.', 'SecurityError');
      };
    },
  },
  {
    what: 'full (the database opens and reads, every write fails for quota)',
    breakIt: () => {
      IDBObjectStore.prototype.put = function () {
        throw new DOMException('The quota has been exceeded.', 'QuotaExceededError');
      };
    },
  },
];

const noteState = (page) => page.evaluate(() => {
  const all = document.querySelectorAll('#storage-note');
  const n = all[0];
  const shown = !!n && n.getClientRects().length > 0 && getComputedStyle(n).visibility !== 'hidden' && n.textContent.trim() !== '';
  return { count: all.length, shown, text: n ? n.textContent.trim() : '' };
});

export default {
  name: 'storage-refused',
  async run(t) {
    for (const c of kCases) {
      const { page, fingers, browser } = await t.open();
      await page.evaluateOnNewDocument(c.breakIt);
      await page.goto(t.url('index.html'), { waitUntil: 'load' });
      await waitReady(page);
      await enterHome(page, fingers);
      const frame = await hook(page, 'frame');
      await until(page, 'frames running at home', async (p) => (await hook(p, 'frame')) > frame + 10, { timeoutMs: 10_000 });

      // A save (the page going to the background) finds no storage.
      await sendToBackground(page, browser, { waitFlush: false });
      const first = await until(page, `#storage-note shown with storage ${c.what}`, async (p) => {
        const s = await noteState(p);
        return s.shown && s;
      }, { timeoutMs: 10_000 });
      assert.equal(first.count, 1, `one #storage-note with storage ${c.what}`);
      assert.ok(await hook(page, 'storageError'), `storageError() names the failure with storage ${c.what}`);
      assert.equal(await hook(page, 'flushes'), 0, `no flush counts as done with storage ${c.what}`);

      // Another failed save says nothing more.
      await sendToBackground(page, browser, { waitFlush: false });
      const second = await noteState(page);
      assert.equal(second.count, 1, `still one #storage-note after a second failed save (storage ${c.what})`);
      assert.equal(second.text, first.text, `the note is not repeated after a second failed save (storage ${c.what})`);
      assert.equal(await hook(page, 'flushes'), 0, `no flush counts as done after the second save (storage ${c.what})`);
      assert.equal(await hook(page, 'scene'), 'GameHome', `the game plays on at home (storage ${c.what})`);
      await t.closeBrowsers();
    }
  },
};
