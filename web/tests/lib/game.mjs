// The game as the tests see it: the page's read-only hook window.forest, and
// the player's ways through the screens, by touch.

export const kStart = 'StartCanvas/StartControls/';
export const kBag = 'Canvas/BottomButtons/背包Panel/';
export const kLoadText = 'Canvas/LoadPanel/LoadText';
export const kLoaded = '加载完成 请点击任意位置';
export const kJoystick = 'Canvas/Game森林/Fixed Joystick';

const sleep = (ms) => new Promise((r) => setTimeout(r, ms));

// Polls fn(page) until it gives a truthy value; throws `what` after timeoutMs.
export async function until(page, what, fn, { timeoutMs = 30_000, everyMs = 100 } = {}) {
  const end = Date.now() + timeoutMs;
  let last;
  for (;;) {
    try {
      last = await fn(page);
      if (last) return last;
    } catch (e) {
      last = e.message;
    }
    if (Date.now() > end) throw new Error(`timed out after ${timeoutMs} ms waiting for ${what} (last: ${JSON.stringify(last)})`);
    await sleep(everyMs);
  }
}

export const hook = (page, name, ...args) => page.evaluate((n, a) => window.forest[n](...a), name, args);

// The hook is up and the first frame has run.
export async function waitReady(page, timeoutMs = 30_000) {
  await until(page, 'window.forest', (p) => p.evaluate(() => !!window.forest), { timeoutMs });
  await page.evaluate(() => window.forest.ready);
}

export function waitScene(page, name, timeoutMs = 30_000) {
  return until(page, `scene ${name}`, async (p) => (await hook(p, 'scene')) === name, { timeoutMs });
}

export function waitText(page, path, text, timeoutMs = 60_000) {
  return until(page, `"${text}" on ${path}`, async (p) => (await hook(p, 'text', path)) === text, { timeoutMs });
}

export const onScreen = async (page, path) => !!(await hook(page, 'rect', path));

// From the start screen into home: the login if it is asked, the consent box, the enter button.
export async function enterHome(page, fingers) {
  await waitScene(page, 'GameStart');
  const login = 'StartCanvas/LoginControls/ButtonTap登录';
  await until(page, 'the start screen\'s controls', async (p) => (await onScreen(p, kStart + 'Toggle隐私政策')) || (await onScreen(p, login)));
  if (await onScreen(page, login)) {
    await fingers.tap(login);
    await until(page, 'the consent box', (p) => onScreen(p, kStart + 'Toggle隐私政策'));
  }
  // The box may be ticked already (a returning player): then the first tap
  // clears it and the enter button stays shut, and a second round goes in.
  for (let round = 0; round < 2; ++round) {
    await fingers.tap(kStart + 'Toggle隐私政策');
    await sleep(300);
    await fingers.tap(kStart + 'ButtonGame登录');
    try {
      await waitScene(page, 'GameHome', round ? 30_000 : 3000);
      return;
    } catch (e) {
      if (round) throw e;
    }
  }
}

// From home to a level's battle: the adventure tab, the level's button, the
// loading screen until it says it is done, a tap anywhere.
export async function enterBattle(page, fingers, view, level = '1') {
  await fingers.tap('Canvas/BottomButtons/TabBar/Tab冒险');
  const button = `Canvas/BottomButtons/冒险Panel/${level}`;
  await until(page, 'the adventure panel', (p) => onScreen(p, button));
  await fingers.tap(button);
  await waitText(page, kLoadText, kLoaded, 60_000);
  await fingers.tapAt(view.width / 2, view.height / 2);
  await waitScene(page, 'Game森林', 10_000);
}

// The page goes to the background (another tab in front: a real
// visibilitychange), stays there until a storage flush has completed after
// the save, then comes back. Returns the flush count reached.
export async function sendToBackground(page, browser, { waitFlush = true, timeoutMs = 15_000 } = {}) {
  const before = await hook(page, 'flushes');
  const other = await browser.newPage();
  await other.bringToFront();
  let after = before;
  try {
    if (waitFlush) after = await until(page, 'a storage flush after the save', async (p) => {
      const n = await hook(p, 'flushes');
      return n > before ? n : 0;
    }, { timeoutMs });
    else await sleep(1000);
  } finally {
    await other.close();
    await page.bringToFront();
  }
  return after;
}
