// The Android package's own page files, served to headless chromium at the
// origin the package's shell serves them from: the page starts from them
// alone, nothing it asks for is missing or elsewhere, and the pause and
// resume that the shell's activity calls work (the pause flushes the saves).
// With --home it also goes from the start screen to home by touch (the
// browser tests' "home" case does that when they are there).
//
//   node --no-experimental-fetch web/tests/apk_assets.mjs --root DIR
//     [--origin https://appassets.androidplatform.net/] [--npm DIR] [--home]
//     [--scripts FILE] [--screenshot FILE] [--timeout S]
//
// DIR is the package's assets/web folder (scripts/apk_check.sh unzips it);
// FILE holds the scripts the shell runs on pause and on resume, one a line.
// puppeteer-core is the one the browser tests use, under DIR/node_modules
// of --npm (build/npm). Chromium is FOREST_CHROMIUM, else /usr/bin/chromium.
import { createRequire } from 'node:module';
import { readFile, stat } from 'node:fs/promises';
import path from 'node:path';
import { fileURLToPath } from 'node:url';

const repo = path.resolve(path.dirname(fileURLToPath(import.meta.url)), '../..');
const args = { origin: 'https://appassets.androidplatform.net/', timeout: '60', npm: path.join(repo, 'build/npm') };
for (let i = 2; i < process.argv.length; ++i) {
  const key = process.argv[i].replace(/^--/, '');
  if (key === 'home') args.home = true;
  else args[key] = process.argv[++i];
}
if (!args.root) {
  console.error('usage: apk_assets.mjs --root DIR [--origin URL] [--npm DIR] [--home] [--scripts FILE] [--screenshot FILE] [--timeout S]');
  process.exit(2);
}
const root = path.resolve(args.root);
const origin = new URL(args.origin);
const timeout = Number(args.timeout) * 1000;

const require = createRequire(path.join(path.resolve(args.npm), 'package.json'));
const puppeteer = require('puppeteer-core');

// The same types the shell answers with; the rest is application/octet-stream.
const types = {
  html: 'text/html', js: 'text/javascript', mjs: 'text/javascript', wasm: 'application/wasm',
  css: 'text/css', json: 'application/json', txt: 'text/plain', svg: 'image/svg+xml',
  png: 'image/png', jpg: 'image/jpeg', jpeg: 'image/jpeg', webp: 'image/webp',
  woff2: 'font/woff2', ttf: 'font/ttf', otf: 'font/otf', ogg: 'audio/ogg', mp3: 'audio/mpeg',
  wav: 'audio/wav',
};

// Answers a request as the shell does: files under root for the origin,
// a refusal for every other address.
async function answer(request) {
  const url = new URL(request.url());
  if (url.protocol === 'data:' || url.protocol === 'blob:') return request.continue();
  if (url.origin !== origin.origin) {
    refused.push(request.url());
    return request.respond({ status: 403, contentType: 'text/plain', body: '' });
  }
  let name = decodeURIComponent(url.pathname);
  if (name.endsWith('/')) name += 'index.html';
  const file = path.join(root, name);
  if (!file.startsWith(root + path.sep)) return request.respond({ status: 404, body: '' });
  try {
    if (!(await stat(file)).isFile()) throw new Error('not a file');
    const ext = path.extname(file).slice(1).toLowerCase();
    served.add(name);
    return request.respond({
      status: 200,
      contentType: types[ext] ?? 'application/octet-stream',
      body: await readFile(file),
    });
  } catch {
    if (name !== '/favicon.ico') missing.push(name);
    return request.respond({ status: 404, contentType: 'text/plain', body: '' });
  }
}

const served = new Set();
const missing = [];
const refused = [];
const pageErrors = [];
let passed = 0;
let failed = 0;
function check(name, ok, detail = '') {
  if (ok) passed++;
  else {
    failed++;
    console.log(`FAIL ${name}${detail ? ': ' + detail : ''}`);
  }
}

const browser = await puppeteer.launch({
  executablePath: process.env.FOREST_CHROMIUM || '/usr/bin/chromium',
  headless: true,
  args: [
    '--no-sandbox', '--use-angle=swiftshader', '--enable-unsafe-swiftshader',
    '--ignore-gpu-blocklist', '--autoplay-policy=no-user-gesture-required',
  ],
});
try {
  const page = await browser.newPage();
  // The phone the game is made for, held in landscape.
  await page.setViewport({
    width: 915, height: 412, deviceScaleFactor: 2.625, isMobile: true, hasTouch: true, isLandscape: true,
  });
  page.setDefaultTimeout(timeout);
  page.on('pageerror', (e) => pageErrors.push(String(e)));
  await page.setRequestInterception(true);
  page.on('request', (r) => answer(r).catch((e) => pageErrors.push(`serving ${r.url()}: ${e}`)));

  await page.goto(new URL('index.html', origin).href, { waitUntil: 'load' });
  check('the origin is a secure context', await page.evaluate(() => window.isSecureContext));
  await page.waitForFunction(() => typeof window.forest === 'object');
  await page.evaluate(() => window.forest.ready);
  check('the start screen comes first', (await page.evaluate(() => window.forest.scene())) === 'GameStart',
    await page.evaluate(() => window.forest.scene()));
  // The scripts the shell's activity runs in its pause and resume (--scripts:
  // one a line, the pause's first), else calls of the same functions.
  const [pauseScript, resumeScript] = args.scripts
    ? (await readFile(args.scripts, 'utf8')).split('\n')
    : ['window.forestPause(), true', 'window.forestResume(), true'];

  if (args.home) {
    // Tick the consent box and enter, by touch, as a player does.
    const tap = async (objectPath) => {
      const r = await page.waitForFunction((p) => window.forest.rect(p), {}, objectPath);
      const box = await r.jsonValue();
      await page.touchscreen.tap(box.x + box.w / 2, box.y + box.h / 2);
    };
    await tap('StartCanvas/StartControls/Toggle隐私政策');
    await tap('StartCanvas/StartControls/ButtonGame登录');
    await page.waitForFunction(() => window.forest.scene() === 'GameHome');
    check('the home screen is reached', true);
  }
  if (args.screenshot) await page.screenshot({ path: args.screenshot });

  // What the shell's onPause and onResume call: the pause writes the saves
  // and flushes them to storage; the resume lets frames run again.
  const flushes = await page.evaluate(() => window.forest.flushes());
  check('the page takes the shell\'s pause', (await page.evaluate(pauseScript)) === true);
  const flushed = await page
    .waitForFunction((n) => window.forest.flushes() > n, { timeout: 10000 }, flushes)
    .then(() => true, () => false);
  check('the pause flushes the saves', flushed);
  check('no storage error', (await page.evaluate(() => window.forest.storageError())) === null);
  const frame = await page.evaluate(() => window.forest.frame());
  check('the page takes the shell\'s resume', (await page.evaluate(resumeScript)) === true);
  const ran = await page
    .waitForFunction((n) => window.forest.frame() > n, { timeout: 10000 }, frame)
    .then(() => true, () => false);
  check('frames run again after the resume', ran);

  for (const name of ['/index.html', '/forest.js', '/forest.wasm', '/forest.data']) {
    check(`the page loads ${name} from the package`, served.has(name));
  }
  check('no request for a missing file', missing.length === 0, missing.join(' '));
  check('no request leaves the origin', refused.length === 0, refused.join(' '));
  check('no uncaught error in the page', pageErrors.length === 0, pageErrors.join('\n'));
} catch (e) {
  check('the run finishes', false, String(e) + (pageErrors.length ? '\n' + pageErrors.join('\n') : ''));
} finally {
  await browser.close();
}
console.log(`apk assets: ${passed} passed, ${failed} failed`);
process.exit(failed === 0 ? 0 : 1);
