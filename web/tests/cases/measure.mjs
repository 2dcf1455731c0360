// Figures, printed and not judged: the time from navigation to the first
// frame (the start screen) and to home, the frame time of the battle at
// 915×412 CSS pixels with one device pixel each and with 2.625 (2402×1081),
// beside an empty WebGL2 frame at the same sizes, and the bytes the page
// transfers, compressed.
import { enterBattle, enterHome, waitReady } from '../lib/game.mjs';
import { kPhone } from '../lib/browser.mjs';
import os from 'node:os';

const sleep = (ms) => new Promise((r) => setTimeout(r, ms));

const median = (xs) => [...xs].sort((a, b) => a - b)[Math.floor(xs.length / 2)];

// Milliseconds per frame by a frame counter: the median of `windows` spans
// of `ms` each (the machine is shared, so one span can be unlucky).
async function frameTime(page, count, { windows = 3, ms = 2000 } = {}) {
  const spans = [];
  for (let i = 0; i < windows; ++i) {
    const a = await page.evaluate(`[performance.now(), ${count}]`);
    await sleep(ms);
    const b = await page.evaluate(`[performance.now(), ${count}]`);
    spans.push((b[0] - a[0]) / Math.max(1, b[1] - a[1]));
  }
  return median(spans);
}

const kLoads = 3;

export default {
  name: 'measure',
  measureOnly: true,
  async run(t) {
    const out = {};
    // ---- load times (the median of a few fresh browsers) and bytes, at the phone's size, frame rate as shipped
    const firstFrames = [], homes = [];
    for (let run = 0; run < kLoads; ++run) {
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
      firstFrames.push(await page.evaluate(() => window.__firstFrameAt ?? performance.now()));
      await enterHome(page, fingers);
      homes.push(await page.evaluate(() => performance.now()));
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
    out.firstFrameMs = median(firstFrames);
    out.homeMs = median(homes);
    out.firstFrameRuns = firstFrames;
    out.homeRuns = homes;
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
    const runs = (xs) => xs.map((x) => x.toFixed(0)).join(', ');
    t.log(`navigation → first frame (start screen): ${out.firstFrameMs.toFixed(0)} ms (runs ${runs(out.firstFrameRuns)}); ` +
          `→ home by touch: ${out.homeMs.toFixed(0)} ms (runs ${runs(out.homeRuns)}); machine load ${os.loadavg()[0].toFixed(1)} on ${os.cpus().length} cores`);
    for (const f of out.frames)
      t.log(`frame time ${f.page} at ${f.size}: ${f.ms.toFixed(2)} ms` +
            (f.stats ? ` (the game's means: step ${f.stats.stepMs.toFixed(2)} ms, drawing ${f.stats.renderMs.toFixed(2)} ms, longest step ${f.stats.maxStepMs.toFixed(2)} ms)` : ''));
    t.log(`bytes, gzip: ${out.bytes.encodedBody} encoded body (${(out.bytes.encodedBody / 1048576).toFixed(2)} MiB), ` +
          `${out.bytes.transfer} with headers, ${out.bytes.decodedBody} decoded`);
    for (const [name, enc, dec] of out.bytes.files) t.log(`  ${name}: ${enc} (${dec} decoded)`);
    t.figures(out);
  },
};
