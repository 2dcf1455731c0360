// Debian's chromium, headless, as a phone: a fresh profile per test (kept for
// the test's whole life, so a reload finds its IndexedDB again), WebGL2
// through SwiftShader, no traffic of its own, and nothing resolved but the
// loopback address.
import { createRequire } from 'node:module';
import { mkdtempSync, rmSync, existsSync } from 'node:fs';
import { tmpdir } from 'node:os';
import { delimiter, join, resolve } from 'node:path';

// 915×412 CSS pixels at 2.625 device pixels each: 2402×1081 on the screen.
export const kPhone = { width: 915, height: 412, deviceScaleFactor: 2.625, isMobile: true, hasTouch: true, isLandscape: true };

// puppeteer-core lives in the build tree (scripts/web_setup.sh puts it there).
export function loadPuppeteer(npmDir) {
  const require = createRequire(join(resolve(npmDir), 'package.json'));
  try {
    return require('puppeteer-core');
  } catch (e) {
    throw new Error(`puppeteer-core is not installed under ${npmDir}/node_modules (run bash scripts/web_setup.sh): ${e.message}`);
  }
}

// FOREST_CHROMIUM, else chromium (or chromium-browser) on PATH.
export function findChromium(env = process.env) {
  if (env.FOREST_CHROMIUM) return env.FOREST_CHROMIUM;
  for (const dir of (env.PATH ?? '').split(delimiter)) {
    for (const name of ['chromium', 'chromium-browser']) {
      const p = join(dir, name);
      if (dir && existsSync(p)) return p;
    }
  }
  throw new Error('no chromium on PATH; install Debian\'s chromium or set FOREST_CHROMIUM');
}

export function chromiumArgs({ unthrottled = false } = {}) {
  const args = [
    '--use-angle=swiftshader',
    '--enable-unsafe-swiftshader',
    '--ignore-gpu-blocklist',
    '--disable-background-networking',
    '--disable-component-update',
    '--disable-sync',
    '--disable-default-apps',
    '--disable-extensions',
    '--disable-domain-reliability',
    '--disable-client-side-phishing-detection',
    '--no-first-run',
    '--no-default-browser-check',
    '--disable-quic',
    '--metrics-recording-only',
    '--host-resolver-rules=MAP * ~NOTFOUND, EXCLUDE 127.0.0.1',
    '--autoplay-policy=user-gesture-required',
    '--disable-renderer-backgrounding',
    '--disable-background-timer-throttling',
    '--disable-backgrounding-occluded-windows',
  ];
  // Frame time is measured with the frame rate left unlimited, so a frame takes
  // what it costs instead of the 60 Hz beat.
  if (unthrottled) args.push('--disable-frame-rate-limit', '--disable-gpu-vsync');
  // Chromium's sandbox refuses to start as root; anyone else keeps it.
  if (process.getuid?.() === 0) args.push('--no-sandbox');
  return args;
}

// A browser with its own profile folder; close() ends it and removes the folder.
export async function launch(puppeteer, { executablePath, unthrottled = false, log = () => {} } = {}) {
  const profile = mkdtempSync(join(tmpdir(), 'forest-chromium-'));
  const browser = await puppeteer.launch({
    executablePath,
    headless: true,
    userDataDir: profile,
    args: chromiumArgs({ unthrottled }),
    defaultViewport: null,
    protocolTimeout: 60_000,
    pipe: true,
  });
  return {
    browser,
    profile,
    async close() {
      let timer;
      try {
        await Promise.race([browser.close(), new Promise((_, fail) => { timer = setTimeout(() => fail(new Error('no answer in 15 s')), 15_000); })]);
      } catch (e) {
        log(`closing chromium: ${e.message}; ending it`);
        browser.process()?.kill('SIGKILL');
      } finally {
        clearTimeout(timer);
      }
      rmSync(profile, { recursive: true, force: true });
    },
  };
}

// A tab that is the phone: viewport, touch, mobile, console lines logged.
export async function phonePage(browser, { viewport = kPhone, log = () => {} } = {}) {
  const page = await browser.newPage();
  await page.setViewport(viewport);
  page.on('console', (m) => log(`console.${m.type()}: ${m.text()}`));
  page.on('pageerror', (e) => log(`page error: ${e.message}`));
  return page;
}
