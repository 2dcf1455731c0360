// Fingers on the phone's screen: touch events through the DevTools input
// domain, the way a touch screen delivers them (no mouse events at all).
// Positions come from the page's test hook, window.forest.rect(path), in CSS
// pixels from the viewport's top-left.

const sleep = (ms) => new Promise((r) => setTimeout(r, ms));

export class Fingers {
  constructor(page, cdp) {
    this.page = page;
    this.cdp = cdp;
    this.down = new Map();  // finger id → {x, y}
  }

  static async on(page) {
    return new Fingers(page, await page.createCDPSession());
  }

  points() {
    return [...this.down].map(([id, p]) => ({ id, x: p.x, y: p.y, radiusX: 6, radiusY: 6, force: 1 }));
  }

  async send(type, touchPoints = this.points()) {
    await this.cdp.send('Input.dispatchTouchEvent', { type, touchPoints });
  }

  async press(id, x, y) {
    this.down.set(id, { x, y });
    await this.send('touchStart');
  }

  async move(id, x, y) {
    this.down.set(id, { x, y });
    await this.send('touchMove');
  }

  // A touch end names the fingers that leave the screen (none named: all of
  // them); the others stay down.
  async lift(id) {
    const p = this.down.get(id);
    if (!p) return;
    this.down.delete(id);
    await this.send('touchEnd', [{ id, x: p.x, y: p.y }]);
  }

  // {x, y} of the centre of an object, or a thrown error naming the path.
  async centreOf(path) {
    const r = await this.page.evaluate((p) => window.forest.rect(p), path);
    if (!r) throw new Error(`no object on screen at "${path}"`);
    return { x: r.x + r.w / 2, y: r.y + r.h / 2 };
  }

  async tapAt(x, y, { id = 0, holdMs = 60 } = {}) {
    await this.press(id, x, y);
    await sleep(holdMs);
    await this.lift(id);
  }

  async tap(path, options) {
    const c = await this.centreOf(path);
    await this.tapAt(c.x, c.y, options);
    return c;
  }

  // Press on one object, slide to another in steps over `ms`, release there.
  async drag(fromPath, toPath, { ms = 400, steps = 12, id = 0 } = {}) {
    const a = await this.centreOf(fromPath);
    const b = await this.centreOf(toPath);
    await this.press(id, a.x, a.y);
    await sleep(80);
    for (let i = 1; i <= steps; ++i) {
      const t = i / steps;
      await this.move(id, a.x + (b.x - a.x) * t, a.y + (b.y - a.y) * t);
      await sleep(ms / steps);
    }
    await sleep(80);
    await this.lift(id);
  }

  async liftAll() {
    this.down.clear();
    await this.send('touchEnd', []);
  }
}
