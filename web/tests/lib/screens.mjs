// Screenshots kept as artefacts, and the check that a frame shows the game:
// the 3D scene and the HUD drawn, not the clear colour.
import { writeFileSync } from 'node:fs';
import { join } from 'node:path';
import { decodePng, regionStats } from './png.mjs';

export async function screenshot(page, dir, name) {
  const file = join(dir, `${name}.png`);
  const png = Buffer.from(await page.screenshot({ type: 'png', captureBeyondViewport: false }));
  writeFileSync(file, png);
  return { file, img: decodePng(png) };
}

// Regions in CSS pixels ({x, y, w, h}); each must hold at least `colours`
// distinct colours and `otherShare` of pixels off its most common colour.
// Returns failure lines, empty when every region is drawn.
export function checkDrawn(img, dpr, regions) {
  const problems = [];
  for (const r of regions) {
    const s = regionStats(img, { x0: r.x * dpr, y0: r.y * dpr, x1: (r.x + r.w) * dpr, y1: (r.y + r.h) * dpr });
    const minColours = r.colours ?? 16, minOther = r.otherShare ?? 0.05;
    if (s.pixels === 0 || s.colours < minColours || s.otherShare < minOther)
      problems.push(`${r.name}: ${s.colours} colours, ${(s.otherShare * 100).toFixed(1)}% off the main colour ` +
                    `(wanted ≥ ${minColours} and ≥ ${(minOther * 100).toFixed(0)}%) in ${JSON.stringify({ x: r.x, y: r.y, w: r.w, h: r.h })}`);
  }
  return problems;
}
