// Just enough of PNG to read chromium's screenshots back: 8-bit RGB or RGBA,
// not interlaced, every row filter.
import { inflateSync } from 'node:zlib';

export function decodePng(buf) {
  if (buf.readUInt32BE(0) !== 0x89504e47) throw new Error('not a PNG');
  let off = 8, width = 0, height = 0, channels = 0;
  const idat = [];
  while (off < buf.length) {
    const len = buf.readUInt32BE(off);
    const type = buf.toString('latin1', off + 4, off + 8);
    const data = buf.subarray(off + 8, off + 8 + len);
    if (type === 'IHDR') {
      width = data.readUInt32BE(0);
      height = data.readUInt32BE(4);
      const depth = data[8], colour = data[9], interlace = data[12];
      if (depth !== 8 || interlace !== 0 || (colour !== 2 && colour !== 6)) throw new Error(`unsupported PNG (depth ${depth}, colour ${colour})`);
      channels = colour === 6 ? 4 : 3;
    } else if (type === 'IDAT') idat.push(data);
    else if (type === 'IEND') break;
    off += 12 + len;
  }
  const raw = inflateSync(Buffer.concat(idat));
  const stride = width * channels;
  const px = Buffer.alloc(width * height * 4);
  let prev = Buffer.alloc(stride), row = Buffer.alloc(stride);
  for (let y = 0; y < height; ++y) {
    const f = raw[y * (stride + 1)];
    const src = raw.subarray(y * (stride + 1) + 1, (y + 1) * (stride + 1));
    for (let i = 0; i < stride; ++i) {
      const a = i >= channels ? row[i - channels] : 0, b = prev[i], c = i >= channels ? prev[i - channels] : 0;
      let v = src[i];
      if (f === 1) v += a;
      else if (f === 2) v += b;
      else if (f === 3) v += (a + b) >> 1;
      else if (f === 4) {
        const p = a + b - c, pa = Math.abs(p - a), pb = Math.abs(p - b), pc = Math.abs(p - c);
        v += pa <= pb && pa <= pc ? a : pb <= pc ? b : c;
      }
      row[i] = v & 0xff;
    }
    for (let x = 0; x < width; ++x) {
      const s = x * channels, d = (y * width + x) * 4;
      px[d] = row[s]; px[d + 1] = row[s + 1]; px[d + 2] = row[s + 2]; px[d + 3] = channels === 4 ? row[s + 3] : 255;
    }
    [prev, row] = [row, prev];
  }
  return { width, height, px };
}

// What a region of the picture holds: its distinct colours (quantised to 5
// bits a channel, so noise does not count), the share of pixels that are not
// its most common colour, and the shares of near-white and of dark pixels
// (the HUD's light joystick ring and its dark bars; the forest has neither).
export function regionStats(img, { x0, y0, x1, y1 }) {
  const counts = new Map();
  let n = 0, light = 0, dark = 0;
  for (let y = Math.max(0, Math.floor(y0)); y < Math.min(img.height, Math.ceil(y1)); ++y)
    for (let x = Math.max(0, Math.floor(x0)); x < Math.min(img.width, Math.ceil(x1)); ++x) {
      const d = (y * img.width + x) * 4;
      const key = ((img.px[d] >> 3) << 10) | ((img.px[d + 1] >> 3) << 5) | (img.px[d + 2] >> 3);
      counts.set(key, (counts.get(key) ?? 0) + 1);
      const r = img.px[d], g = img.px[d + 1], b = img.px[d + 2];
      const luma = 0.299 * r + 0.587 * g + 0.114 * b;
      if (luma > 200 && Math.max(r, g, b) - Math.min(r, g, b) < 60) ++light;
      if (luma < 50) ++dark;
      ++n;
    }
  let top = 0;
  for (const c of counts.values()) top = Math.max(top, c);
  return { colours: counts.size, pixels: n, otherShare: n ? 1 - top / n : 0, lightShare: n ? light / n : 0, darkShare: n ? dark / n : 0 };
}
