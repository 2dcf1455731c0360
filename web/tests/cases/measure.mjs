// Figures, printed and not judged: the time from navigation to the first
// frame (the start screen) and to home, the frame time of the battle at
// 915×412 CSS pixels with one device pixel each and with 2.625 (2402×1081),
// beside an empty WebGL2 frame at the same sizes, and the bytes the page
// transfers, compressed.
import { enterBattle, enterHome, waitReady } from '../lib/game.mjs';
import { kPhone } from '../lib/browser.mjs';

const sleep = (ms) => new Promise((r) => setTimeout(r, ms));

// Mean milliseconds per frame over `ms` of wall time, by a frame counter.
async function frameTime(page, count, ms = 3000) {
  const a = await page.evaluate(`[performance.now(), ${count}]`);
  await sleep(ms);
  const b = await page.evaluate(`[performance.now(), ${count}]`);
  return (b[0] - a[0]) / Math.max(1, b[1] - a[1]);
}

export default {
  name: 'measure',
  measureOnly: true,
  async run(t) {
    const out = {};
    // ---- load times and bytes, at the phone's size, frame rate as shipped
    {
      const { page, fingers } = await t.open();
      await page.evaluateOnNewDocument(() => {
        const poll = setInterval(() => {
          if (!window.forest) return;
          clearInterval(poll);
          window.forest.ready.then(() => { window.__firstFrameAt = performance.now(); });
        }, 2);
      });
      await page.goto(t.url('index.html'), { waitUntil: 'load' });
      await waitReady(page);
      out.firstFrameMs = await page.evaluate(() => window.__firstFrameAt ?? performance.now());
      await enterHome(page, fingers);
      out.homeMs = await page.evaluate(() => performance.now());
      await sleep(500);
      out.bytes = await page.evaluate(() => {
        const all = [...performance.getEntriesByType('navigation'), ...performance.getEntriesByType('resource')];
        return {
          encodedBody: all.reduce((n, e) => n + (e.encodedBodySize || 0), 0),
          decodedBody: all.reduce((n, e) => n + (e.decodedBodySize || 0), 0),
          transfer: all.reduce((n, e) => n + (e.transferSize || 0), 0),
          files: all.map((e) => [e.name.split('/').pop().split('?')[0] || 'index.html', e.encodedBodySize, e.decodedBodySize]),
        };
      });
      await t.closeBrowsers();
    }
    // ---- frame times, the frame rate unlimited
    out.frames = [];
    for (const dpr of [1, kPhone.deviceScaleFactor]) {
      const viewport = { ...kPhone, deviceScaleFactor: dpr };
      const size = `${Math.round(915 * dpr)}×${Math.round(412 * dpr)}`;
      {
        const { page } = await t.open({ unthrottled: true, viewport });
        await page.goto(t.url('__empty-webgl2.html'), { waitUntil: 'load' });
        await sleep(500);
        out.frames.push({ page: 'empty WebGL2', size, ms: await frameTime(page, 'window.frames_') });
        await t.closeBrowsers();
      }
      {
        const { page, fingers } = await t.open({ unthrottled: true, viewport });
        await page.goto(t.url('index.html'), { waitUntil: 'load' });
        await waitReady(page);
        await enterHome(page, fingers);
        await enterBattle(page, fingers, viewport);
        await sleep(1500);
        const ms = await frameTime(page, 'window.forest.frame()');
        // The game's own means since it started: its simulation step and its drawing.
        const stats = await page.evaluate(() => (window.forest.stats ? window.forest.stats() : null));
        out.frames.push({ page: 'game, battle level 1', size, ms, stats });
        await t.closeBrowsers();
      }
    }
    t.log(`navigation → first frame (start screen): ${out.firstFrameMs.toFixed(0)} ms; → home by touch: ${out.homeMs.toFixed(0)} ms`);
    for (const f of out.frames)
      t.log(`frame time ${f.page} at ${f.size}: ${f.ms.toFixed(2)} ms` +
            (f.stats ? ` (the game's means: step ${f.stats.stepMs.toFixed(2)} ms, drawing ${f.stats.renderMs.toFixed(2)} ms, longest step ${f.stats.maxStepMs.toFixed(2)} ms)` : ''));
    t.log(`bytes, gzip: ${out.bytes.encodedBody} encoded body (${(out.bytes.encodedBody / 1048576).toFixed(2)} MiB), ` +
          `${out.bytes.transfer} with headers, ${out.bytes.decodedBody} decoded`);
    for (const [name, enc, dec] of out.bytes.files) t.log(`  ${name}: ${enc} (${dec} decoded)`);
    t.figures(out);
  },
};
