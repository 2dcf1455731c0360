// A phone player's session, by touch only: the start screen, the consent box
// and home; the sword dragged onto its slot and the potions onto the potion
// bar; level 1 through the loading screen; the joystick held by one finger
// while another taps an enemy; home again; then a reload that must find every
// list as it was. Screenshots of home and battle must show the scene and the HUD.
import { strict as assert } from 'node:assert';
import { checkDrawn, screenshot } from '../lib/screens.mjs';
import { enterBattle, enterHome, hook, kBag, kJoystick, sendToBackground, until, waitReady, waitScene } from '../lib/game.mjs';

const sleep = (ms) => new Promise((r) => setTimeout(r, ms));
const kPlayer = 'Environment_森林/PlayerTf/Player';
const kField = 'Environment_森林';
const centre = (r) => ({ x: r.x + (r.w ?? 0) / 2, y: r.y + (r.h ?? 0) / 2 });

// A region of the screen from the hook's rect, clipped to the viewport; a
// world object's rect is the point where it stands, so a box around it.
function regionOf(name, r, view, extra = {}) {
  if (!r.w || !r.h) r = { x: r.x - 100, y: r.y - 160, w: 200, h: 200 };
  const x = Math.max(0, r.x), y = Math.max(0, r.y);
  return { name, x, y, w: Math.min(view.width, r.x + r.w) - x, h: Math.min(view.height, r.y + r.h) - y, ...extra };
}

async function checkScreen(t, page, name, regions) {
  const { file, img } = await screenshot(page, t.artifacts, name);
  const problems = checkDrawn(img, t.viewport.deviceScaleFactor, regions);
  assert.deepEqual(problems, [], `${name} screenshot (${file}) is not drawn as it should be:\n  ${problems.join('\n  ')}`);
}

// An enemy whose centre shows on screen, away from the joystick: its path and point.
async function enemyOnScreen(page, view, stick) {
  const points = await hook(page, 'tagged', 'Enemy');
  for (const r of points) {
    const name = r.name;
    const c = centre(r);
    const clear = c.x > stick.x + stick.w + 20 || c.y < stick.y - 20;
    if (c.x > 20 && c.x < view.width - 20 && c.y > 20 && c.y < view.height - 20 && clear) return { name, ...c };
  }
  return null;
}

export default {
  name: 'phone-play',
  async run(t) {
    const { page, fingers, browser } = await t.open();
    const view = t.viewport;
    await page.goto(t.url('index.html'), { waitUntil: 'load' });
    await waitReady(page);
    assert.equal(await hook(page, 'scene'), 'GameStart', 'the page opens on the start screen');

    t.trace('home');
    await enterHome(page, fingers);
    await sleep(500);
    const tabs = await hook(page, 'rect', 'Canvas/BottomButtons/TabBar');
    const homeHero = await hook(page, 'rect', 'HomeHero');
    assert.ok(tabs, 'the home screen shows its tab bar');
    await checkScreen(t, page, 'home', [
      regionOf('home: the tab bar (HUD, its dark bar)', tabs, view, { dark: 0.12 }),
      ...(homeHero ? [regionOf('home: the hero (3D scene)', homeHero, view)] : []),
      { name: 'home: the whole screen', x: 0, y: 0, w: view.width, h: view.height, colours: 64, otherShare: 0.3 },
    ]);

    t.trace('backpack');
    // ---- the backpack: the sword onto its slot, the potions onto the bar
    await fingers.tap('Canvas/BottomButtons/TabBar/Tab背包');
    await until(page, 'the backpack panel', async (p) => !!(await hook(p, 'rect', kBag + 'EquipGrid/SlotSword')));
    const before = (await hook(page, 'report')).lists;
    assert.equal(before.Knapsack[0].name, 'SwordStar1', 'a new game starts with the sword in the first backpack slot');
    await fingers.drag(kBag + 'KnapsackGrid/Slot0', kBag + 'EquipGrid/SlotSword');
    await until(page, 'the sword on its equipment slot', async (p) =>
      (await hook(p, 'report')).lists.Equip.some((s) => s.name === 'SwordStar1'), { timeoutMs: 5000 });

    const potion = before.Knapsack[1];
    assert.ok(potion.name.startsWith('BloodBottle') && potion.count > 0, `the second backpack slot holds potions (${JSON.stringify(potion)})`);
    const barSlot = kBag + 'ActionDock/ActionGrid/Slot0';
    assert.ok(await hook(page, 'rect', barSlot), `the potion bar's first slot shows at home (${barSlot})`);
    await fingers.drag(kBag + 'KnapsackGrid/Slot1', barSlot);
    const bar = await until(page, 'potions on the potion bar', async (p) => {
      const a = (await hook(p, 'report')).lists.Action;
      return a.some((s) => s.name === potion.name && s.count > 0) && a;
    }, { timeoutMs: 5000 });
    assert.equal(bar.reduce((n, s) => n + (s.name === potion.name ? s.count : 0), 0), potion.count, 'every potion of the stack went onto the bar');

    // ---- level 1, the loading screen, the battle
    t.trace('battle');
    await enterBattle(page, fingers, view);
    await sleep(1500);
    const stick = await until(page, 'the joystick', (p) => hook(p, 'rect', kJoystick));
    await checkScreen(t, page, 'battle', [
      regionOf('battle: the joystick (HUD, its light ring)', stick, view, { colours: 4, otherShare: 0.02, light: 0.08 }),
      { name: 'battle: the field above the HUD (3D scene)', x: view.width * 0.3, y: view.height * 0.15, w: view.width * 0.4, h: view.height * 0.5, colours: 24 },
    ]);

    t.trace('joystick');
    // One finger holds the joystick pushed right and up; the hero walks.
    const offset = async (p) => {
      const a = await hook(p, 'rect', kPlayer), b = await hook(p, 'rect', kField);
      return a && b ? { x: centre(a).x - centre(b).x, y: centre(a).y - centre(b).y } : null;
    };
    const walked = (a, b) => a && b && Math.hypot(a.x - b.x, a.y - b.y) > 5;
    const from = await until(page, 'the hero on the field', offset);
    const s = centre(stick);
    await fingers.press(0, s.x, s.y);
    for (let i = 1; i <= 6; ++i) {
      await fingers.move(0, s.x + (stick.w * 0.4 * i) / 6, s.y - (stick.h * 0.2 * i) / 6);
      await sleep(30);
    }
    await sleep(1200);
    const to = await offset(page);
    assert.ok(walked(from, to), `the hero walks while the joystick is held (its place against the field went from ${JSON.stringify(from)} to ${JSON.stringify(to)})`);

    // A second finger, while the first holds on: a potion from the bar, then a tap on an enemy.
    const barInBattle = 'Canvas/ActionPanel/ActionGrid/Slot0';
    const potions = (await hook(page, 'report')).lists.Action[0].count;
    await fingers.tap(barInBattle, { id: 1 });
    const drunk = await until(page, 'a potion drunk', async (p) =>
      (await hook(p, 'report')).lists.Action[0].count === potions - 1, { timeoutMs: 3000 }).catch(() => false);
    t.expect(drunk, `a second finger's tap on the potion bar drinks a potion while the first holds the joystick (still ${potions})`);
    const enemy = await until(page, 'an enemy on screen', (p) => enemyOnScreen(p, view, stick), { timeoutMs: 15_000 });
    // Its point is where it stands; a finger lands on its body, a little above.
    // While the stick is pushed it leads the hero: the tap must not break its hold.
    await fingers.tapAt(enemy.x, enemy.y - 12, { id: 1 });
    const mid = await offset(page);
    await sleep(800);
    const end = await offset(page);
    assert.ok(walked(mid, end), `the joystick still drives the hero after the second finger's taps (${JSON.stringify(mid)} to ${JSON.stringify(end)})`);
    assert.equal(await hook(page, 'scene'), 'Game森林', 'the second finger\'s taps keep the battle going');
    await fingers.lift(0);

    t.trace('enemies');
    // With the joystick let go, a tap on an enemy sends the hero at it; a
    // player taps again when it does not (an enemy walked off, another came).
    let battle = null;
    const until40 = Date.now() + 40_000;
    while (!battle && Date.now() < until40) {
      const e = await enemyOnScreen(page, view, stick);
      if (e) await fingers.tapAt(e.x, e.y - 12);
      const stop = Date.now() + 4000;
      while (Date.now() < stop) {
        const b = (await hook(page, 'report')).battle;
        if (b && b.kills > 0) { battle = b; break; }
        await sleep(250);
      }
    }
    assert.ok(battle, 'tapping enemies in battle leads to a kill within 40 s');
    t.log(`kills ${battle.kills}, exp ${battle.expGained}`);

    t.trace('home again');
    // ---- home again
    await fingers.tap('Canvas/回城Panel');
    await waitScene(page, 'GameHome', 10_000);
    await sleep(500);

    t.trace('background and reload');
    // ---- the page goes to the background (the saves are written and flushed), then a reload
    await sendToBackground(page, browser);
    const kept = await hook(page, 'report');
    await page.reload({ waitUntil: 'load' });
    await waitReady(page);
    await enterHome(page, fingers);
    const back = await hook(page, 'report');
    for (const name of Object.keys(kept.lists))
      assert.deepEqual(back.lists[name], kept.lists[name], `after the reload the list ${name} is as it was`);
    assert.deepEqual(Object.keys(back.lists).sort(), Object.keys(kept.lists).sort(), 'the same lists after the reload');
    assert.deepEqual(back.hero, kept.hero, 'after the reload the hero is as it was');
  },
};
