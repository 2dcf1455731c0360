// The browser tests: the built page played in Debian's headless chromium as
// a phone, through touch events only. Run with
//   node --no-experimental-fetch web/tests/run.mjs [options] [test ...]
// Options:
//   --root DIR        the page's folder (build/web)
//   --origin URL      serve the folder at this origin by request interception
//                     (for example the Android shell's), instead of on 127.0.0.1
//   --artifacts DIR   screenshots and logs (build/web-tests/artifacts)
//   --npm DIR         where scripts/web_setup.sh installed puppeteer-core (build/npm)
//   --desktop FILE    the desktop build, for the save-set test (build/release/forest)
//   --measure         print the figures too (load times, frame times, bytes)
//   --list            name the tests and stop
// Tests: phone-play, desktop-saves, storage-refused, gestures, reload (the
// default set), home (start screen to home only, for a package's own files)
// and measure (figures, judging nothing).
// FOREST_CHROMIUM names the browser when it is not chromium on PATH.
import { mkdirSync, writeFileSync, appendFileSync, existsSync } from 'node:fs';
import { dirname, join, resolve } from 'node:path';
import { fileURLToPath } from 'node:url';
import { Site } from './lib/server.mjs';
import { findChromium, kPhone, launch, loadPuppeteer, phonePage } from './lib/browser.mjs';
import { Fingers } from './lib/touch.mjs';
import { kBlankPage, kEmptyWebGl2Page } from './lib/pages.mjs';
import phonePlay from './cases/phone_play.mjs';
import desktopSaves from './cases/desktop_saves.mjs';
import storageRefused from './cases/storage_refused.mjs';
import gestures from './cases/gestures.mjs';
import home from './cases/home.mjs';
import measure from './cases/measure.mjs';
import reload from './cases/reload.mjs';

const repo = resolve(dirname(fileURLToPath(import.meta.url)), '../..');
const kAll = [phonePlay, desktopSaves, storageRefused, gestures, reload, home, measure];
const kDefault = ['phone-play', 'desktop-saves', 'storage-refused', 'gestures', 'reload'];
const kTestTimeoutMs = 180_000;

function parse(argv) {
  const o = {
    root: join(repo, 'build/web'), origin: null, artifacts: join(repo, 'build/web-tests/artifacts'),
    npm: join(repo, 'build/npm'), desktop: join(repo, 'build/release/forest'), measure: false, list: false, tests: [],
  };
  for (let i = 0; i < argv.length; ++i) {
    const a = argv[i];
    const value = () => {
      if (i + 1 >= argv.length) throw new Error(`${a} wants a value`);
      return argv[++i];
    };
    if (a === '--root') o.root = resolve(value());
    else if (a === '--origin') o.origin = value();
    else if (a === '--artifacts') o.artifacts = resolve(value());
    else if (a === '--npm') o.npm = resolve(value());
    else if (a === '--desktop') o.desktop = resolve(value());
    else if (a === '--measure') o.measure = true;
    else if (a === '--list') o.list = true;
    else if (a.startsWith('--')) throw new Error(`unknown option ${a}`);
    else o.tests.push(a);
  }
  if (o.origin && !o.origin.endsWith('/')) o.origin += '/';
  if (!o.tests.length) o.tests = [...kDefault, ...(o.measure ? ['measure'] : [])];
  for (const name of o.tests)
    if (!kAll.some((t) => t.name === name)) throw new Error(`no test "${name}" (tests: ${kAll.map((t) => t.name).join(', ')})`);
  return o;
}

function withTimeout(promise, ms, what) {
  let timer;
  return Promise.race([
    promise.finally(() => clearTimeout(timer)),
    new Promise((_, fail) => { timer = setTimeout(() => fail(new Error(`${what} took longer than ${ms / 1000} s`)), ms); }),
  ]);
}

async function main() {
  const o = parse(process.argv.slice(2));
  if (o.list) {
    for (const t of kAll) console.log(t.name);
    return 0;
  }
  if (!existsSync(join(o.root, 'index.html'))) throw new Error(`no page at ${o.root}/index.html (build it with bash scripts/web.sh)`);
  const puppeteer = loadPuppeteer(o.npm);
  const executablePath = findChromium();
  mkdirSync(o.artifacts, { recursive: true });
  const site = new Site(o.root, { '/__blank.html': kBlankPage, '/__empty-webgl2.html': kEmptyWebGl2Page });
  const server = o.origin ? null : await site.listen();
  const origin = o.origin ?? server.origin;
  console.log(`browser tests: ${o.root} at ${origin} in ${executablePath}`);

  let passed = 0, failed = 0;
  const figures = {};
  for (const name of o.tests) {
    const test = kAll.find((t) => t.name === name);
    const logFile = join(o.artifacts, `${name}.log`);
    writeFileSync(logFile, '');
    const browsers = [];
    const pages = [];
    const log = (line) => appendFileSync(logFile, line + '\n');
    const misses = [];
    const started = Date.now();
    const t = {
      repo, artifacts: o.artifacts, desktop: o.desktop, viewport: kPhone,
      url: (path) => origin + path,
      log: (line) => { console.log(`  ${name}: ${line}`); log(line); },
      // A line in the test's log only, with the seconds since the test began.
      trace: (line) => log(`[${((Date.now() - started) / 1000).toFixed(1)} s] ${line}`),
      figures: (f) => { figures[name] = f; },
      // A failure that lets the test go on to its later checks; the test fails at its end.
      expect: (ok, message) => {
        if (!ok) { misses.push(message); log(`FAIL (going on): ${message}`); }
        return !!ok;
      },
      // A fresh browser with its own profile and one phone tab in it.
      async open({ unthrottled = false, viewport = kPhone } = {}) {
        const b = await launch(puppeteer, { executablePath, unthrottled, log });
        browsers.push(b);
        const page = await phonePage(b.browser, { viewport, log });
        if (o.origin) await site.intercept(page, o.origin);
        pages.push(page);
        t.viewport = viewport;
        return { browser: b.browser, page, fingers: await Fingers.on(page) };
      },
      async closeBrowsers() {
        while (browsers.length) await browsers.pop().close();
        pages.length = 0;
        t.viewport = kPhone;
      },
    };
    try {
      if (test.measureOnly) log('figures only: nothing is judged');
      await withTimeout(test.run(t), kTestTimeoutMs, name);
      if (misses.length) throw new Error(misses.join('\n     '));
      // Figures judge nothing, so they count as no test.
      if (!test.measureOnly) ++passed;
      console.log(`${test.measureOnly ? 'done' : 'ok  '} ${name} (${((Date.now() - started) / 1000).toFixed(1)} s)`);
    } catch (e) {
      ++failed;
      const message = misses.length && !e.message.startsWith(misses[0]) ? `${e.message}\n     ${misses.join('\n     ')}` : e.message;
      console.log(`FAIL ${name} (${((Date.now() - started) / 1000).toFixed(1)} s): ${message}`);
      log(`FAIL: ${e.stack ?? e}`);
      for (const [i, page] of pages.entries()) {
        const shot = join(o.artifacts, `${name}-failure${i ? '-' + i : ''}.png`);
        try {
          await withTimeout(page.screenshot({ path: shot }), 15_000, 'failure screenshot');
          console.log(`     screenshot: ${shot}`);
        } catch { /* the page is gone */ }
      }
      console.log(`     log: ${logFile}`);
    } finally {
      await t.closeBrowsers();
    }
  }
  if (Object.keys(figures).length) writeFileSync(join(o.artifacts, 'figures.json'), JSON.stringify(figures, null, 2));
  if (server) await server.close();
  console.log(`browser-tests: ${passed} passed, ${failed} failed`);
  return failed ? 1 : 0;
}

main().then((code) => process.exit(code), (e) => {
  console.error(`browser tests: ${e.message}`);
  process.exit(2);
});
