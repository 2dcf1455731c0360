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
// distinct colours and `otherShare` of pixels off its most common colour,
// and, where given, `light` (near-white) or `dark` shares of its pixels.
// Returns failure lines, empty when every region is drawn.
export function checkDrawn(img, dpr, regions) {
  const problems = [];
  for (const r of regions) {
    const s = regionStats(img, { x0: r.x * dpr, y0: r.y * dpr, x1: (r.x + r.w) * dpr, y1: (r.y + r.h) * dpr });
    const minColours = r.colours ?? 16, minOther = r.otherShare ?? 0.05;
    const pc = (x) => `${(x * 100).toFixed(1)}%`;
    if (s.pixels === 0 || s.colours < minColours || s.otherShare < minOther ||
        s.lightShare < (r.light ?? 0) || s.darkShare < (r.dark ?? 0))
      problems.push(`${r.name}: ${s.colours} colours, ${pc(s.otherShare)} off the main colour, ${pc(s.lightShare)} near-white, ` +
                    `${pc(s.darkShare)} dark (wanted ≥ ${minColours}, ≥ ${pc(minOther)}, ≥ ${pc(r.light ?? 0)}, ≥ ${pc(r.dark ?? 0)}) ` +
                    `in ${JSON.stringify({ x: Math.round(r.x), y: Math.round(r.y), w: Math.round(r.w), h: Math.round(r.h) })}`);
  }
  return problems;
}
