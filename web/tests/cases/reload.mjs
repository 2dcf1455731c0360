// A plain reload, the page never hidden first: what the player did at home
// (the sword put on) is there again after it, as the page's pagehide and
// visibilitychange are to write and flush the saves on the way out.
import { strict as assert } from 'node:assert';
import { hook, kBag, until, waitReady, waitScene } from '../lib/game.mjs';

export default {
  name: 'reload',
  async run(t) {
    const { page, fingers } = await t.open();
    // Straight to home (the way there by touch is phone-play's); a reload keeps the query.
    await page.goto(t.url('index.html?scene=GameHome'), { waitUntil: 'load' });
    await waitReady(page);
    await waitScene(page, 'GameHome');
    await fingers.tap('Canvas/BottomButtons/TabBar/Tab背包');
    await until(page, 'the backpack panel', async (p) => !!(await hook(p, 'rect', kBag + 'EquipGrid/SlotSword')));
    await fingers.drag(kBag + 'KnapsackGrid/Slot0', kBag + 'EquipGrid/SlotSword');
    const worn = await until(page, 'the sword on its slot', async (p) => {
      const r = await hook(p, 'report');
      return r.lists.Equip.some((s) => s.name === 'SwordStar1') && r;
    }, { timeoutMs: 5000 });
    await page.reload({ waitUntil: 'load' });
    await waitReady(page);
    await waitScene(page, 'GameHome');
    const back = await hook(page, 'report');
    assert.deepEqual(back.lists, worn.lists, 'a plain reload finds every list as it was (the sword worn)');
  },
};
