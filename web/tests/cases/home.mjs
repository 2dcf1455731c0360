// The page's files reach the home screen by touch: the start screen, the
// consent box, the enter button. A package's own copy of the page is checked
// with this alone (served at the package's origin).
import { strict as assert } from 'node:assert';
import { checkDrawn, screenshot } from '../lib/screens.mjs';
import { enterHome, hook, waitReady } from '../lib/game.mjs';

export default {
  name: 'home',
  async run(t) {
    const { page, fingers } = await t.open();
    await page.goto(t.url('index.html'), { waitUntil: 'load' });
    await waitReady(page);
    assert.equal(await hook(page, 'scene'), 'GameStart', 'the page opens on the start screen');
    await enterHome(page, fingers);
    await new Promise((r) => setTimeout(r, 500));
    const { file, img } = await screenshot(page, t.artifacts, 'home-only');
    const v = t.viewport;
    const problems = checkDrawn(img, v.deviceScaleFactor, [{ name: 'home: the whole screen', x: 0, y: 0, w: v.width, h: v.height, colours: 64, otherShare: 0.3 }]);
    assert.deepEqual(problems, [], `the home screen (${file}) is not drawn:\n  ${problems.join('\n  ')}`);
  },
};
