// The browser's own gestures never act over the game: a two-finger pinch
// does not zoom, a swipe does not scroll or pull to refresh, and the
// long-press menu is held back.
import { strict as assert } from 'node:assert';
import { hook, waitReady } from '../lib/game.mjs';

const sleep = (ms) => new Promise((r) => setTimeout(r, ms));

const viewState = (page) => page.evaluate(() => ({
  scale: window.visualViewport.scale,
  offsetLeft: window.visualViewport.offsetLeft,
  offsetTop: window.visualViewport.offsetTop,
  scrollX: window.scrollX,
  scrollY: window.scrollY,
  menus: window.__menus ?? [],
}));

export default {
  name: 'gestures',
  async run(t) {
    const { page, fingers } = await t.open();
    // Every long-press menu that reaches the window, and whether the page held it back.
    await page.evaluateOnNewDocument(() => {
      window.__menus = [];
      window.addEventListener('contextmenu', (e) => window.__menus.push(e.defaultPrevented), false);
    });
    await page.goto(t.url('index.html'), { waitUntil: 'load' });
    await waitReady(page);
    const start = await viewState(page);
    assert.equal(start.scale, 1, 'the page opens unzoomed');
    const { width: w, height: h } = t.viewport;
    const cx = w / 2, cy = h / 2;

    const gestures = [
      ['a two-finger pinch outwards', async () => {
        await fingers.press(0, cx - 40, cy);
        await fingers.press(1, cx + 40, cy);
        for (let i = 1; i <= 10; ++i) {
          await fingers.move(0, cx - 40 - 25 * i, cy - 5 * i);
          await fingers.move(1, cx + 40 + 25 * i, cy + 5 * i);
          await sleep(16);
        }
        await fingers.liftAll();
      }],
      ['a swipe down from the top (scroll, pull to refresh)', async () => {
        await fingers.press(0, cx + 100, 20);
        for (let i = 1; i <= 10; ++i) { await fingers.move(0, cx + 100, 20 + 35 * i); await sleep(16); }
        await fingers.lift(0);
      }],
      ['a swipe up', async () => {
        await fingers.press(0, cx + 100, h - 20);
        for (let i = 1; i <= 10; ++i) { await fingers.move(0, cx + 100, h - 20 - 35 * i); await sleep(16); }
        await fingers.lift(0);
      }],
      ['a long press', async () => {
        await fingers.press(0, cx, cy);
        await sleep(1200);
        await fingers.lift(0);
      }],
    ];
    for (const [what, gesture] of gestures) {
      await gesture();
      await sleep(400);
      const s = await viewState(page);
      assert.equal(s.scale, 1, `${what} leaves the page unzoomed`);
      assert.deepEqual([s.offsetLeft, s.offsetTop, s.scrollX, s.scrollY], [0, 0, 0, 0], `${what} scrolls nothing`);
      assert.ok(s.menus.every((prevented) => prevented), `${what}: a long-press menu reached the page unprevented`);
      assert.ok(await hook(page, 'frame') > 0, `the game runs after ${what}`);
    }
    // The menu a long press would open, as the browser sends it to the canvas.
    const prevented = await page.evaluate(() =>
      !document.getElementById('canvas').dispatchEvent(new MouseEvent('contextmenu', { bubbles: true, cancelable: true })));
    assert.ok(prevented, 'a contextmenu event over the canvas is prevented');
  },
};
