// Storage the browser refuses, or that is full: the game still plays to
// home, says so on screen once (#storage-note), and never counts a failed
// save as flushed. Where IndexedDB fails but localStorage works, the page
// keeps the saves there, and a reload finds what the player did.
import { strict as assert } from 'node:assert';
import { hook, kBag, sendToBackground, until, waitReady, waitScene } from '../lib/game.mjs';

// Each case breaks the page's storage before any of its scripts run (and
// again on the reload).
const kCases = [
  {
    what: 'IndexedDB refused (opening the database throws, as with storage blocked)',
    keeps: true,
    breakIt: () => {
      IDBFactory.prototype.open = function () {
        throw new DOMException('The user denied permission to access the database.', 'SecurityError');
      };
    },
  },
  {
    what: 'IndexedDB full (the database opens and reads, every write fails for quota)',
    keeps: true,
    breakIt: () => {
      IDBObjectStore.prototype.put = function () {
        throw new DOMException('The quota has been exceeded.', 'QuotaExceededError');
      };
    },
  },
  {
    what: 'every storage full (IndexedDB and localStorage refuse every write)',
    keeps: false,
    breakIt: () => {
      IDBObjectStore.prototype.put = function () {
        throw new DOMException('The quota has been exceeded.', 'QuotaExceededError');
      };
      Storage.prototype.setItem = function () {
        throw new DOMException('The quota has been exceeded.', 'QuotaExceededError');
      };
    },
  },
];

// Every time #storage-note comes into view, with its text: the note may say
// its piece at start-up and go away again long before the test looks.
function watchNotes() {
  window.__notes = [];
  let shown = false;
  const look = () => {
    const n = document.getElementById('storage-note');
    const now = !!n && n.getClientRects().length > 0 && getComputedStyle(n).visibility !== 'hidden' && n.textContent.trim() !== '';
    if (now && !shown) window.__notes.push(n.textContent.trim());
    shown = now;
  };
  new MutationObserver(look).observe(document, { subtree: true, childList: true, attributes: true, characterData: true });
}
const notes = (page) => page.evaluate(() => ({ shown: window.__notes, elements: document.querySelectorAll('#storage-note').length }));

const swordWorn = async (page) => (await hook(page, 'report')).lists.Equip.some((s) => s.name === 'SwordStar1');

export default {
  name: 'storage-refused',
  async run(t) {
    for (const c of kCases) {
      const { page, fingers, browser } = await t.open();
      await page.evaluateOnNewDocument(c.breakIt);
      await page.evaluateOnNewDocument(watchNotes);
      // Straight to home (the way there by touch is phone-play's); a reload keeps the query.
      await page.goto(t.url('index.html?scene=GameHome'), { waitUntil: 'load' });
      await waitReady(page);
      await waitScene(page, 'GameHome');
      const frame = await hook(page, 'frame');
      await until(page, 'frames running at home', async (p) => (await hook(p, 'frame')) > frame + 10, { timeoutMs: 10_000 });
      await fingers.tap('Canvas/BottomButtons/TabBar/Tab背包');
      await until(page, 'the backpack panel', async (p) => !!(await hook(p, 'rect', kBag + 'EquipGrid/SlotSword')));
      await fingers.drag(kBag + 'KnapsackGrid/Slot0', kBag + 'EquipGrid/SlotSword');
      await until(page, 'the sword worn', swordWorn, { timeoutMs: 5000 });

      // A save (the page going to the background) finds the storage broken,
      // if the start-up had not found it so already.
      await sendToBackground(page, browser, { waitFlush: false });
      const first = await until(page, `#storage-note shown with ${c.what}`, async (p) => {
        const n = await notes(p);
        return n.shown.length > 0 && n;
      }, { timeoutMs: 10_000 });
      assert.equal(first.elements, 1, `one #storage-note with ${c.what}`);
      assert.ok(await hook(page, 'storageError'), `storageError() names the failure with ${c.what}`);
      assert.equal(await hook(page, 'flushes'), 0, `no flush counts as done with ${c.what}`);

      // Another failed save says nothing more.
      await sendToBackground(page, browser, { waitFlush: false });
      const second = await notes(page);
      assert.deepEqual(second.shown, first.shown.slice(0, 1), `the note shows once, not again at a second failed save (${c.what})`);
      assert.equal(second.elements, 1, `still one #storage-note after a second failed save (${c.what})`);
      assert.equal(await hook(page, 'flushes'), 0, `no flush counts as done after the second save (${c.what})`);
      assert.equal(await hook(page, 'scene'), 'GameHome', `the game plays on at home (${c.what})`);

      // What a reload finds: the sword where localStorage could keep the saves, a new game where nothing could.
      await page.reload({ waitUntil: 'load' });
      await waitReady(page);
      await waitScene(page, 'GameHome');
      assert.equal(await swordWorn(page), c.keeps,
        c.keeps ? `a reload finds the sword worn: the saves were kept outside IndexedDB (${c.what})`
                : `with no storage at all a reload starts a new game (${c.what})`);
      await t.closeBrowsers();
    }
  },
};
