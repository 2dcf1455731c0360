// Serves a folder of the built page, either on 127.0.0.1 through Node's own
// http server or at any origin through puppeteer's request interception (the
// Android shell's origin, for the package's assets). Both answer with the
// MIME types the page needs (streaming wasm compilation wants
// application/wasm) and gzip when the browser asks for it, so the bytes a
// phone would download can be measured.
import { createServer } from 'node:http';
import { readFile, stat } from 'node:fs/promises';
import { extname, join, normalize, sep } from 'node:path';
import { gzipSync } from 'node:zlib';

const kTypes = {
  '.html': 'text/html; charset=utf-8',
  '.js': 'text/javascript; charset=utf-8',
  '.mjs': 'text/javascript; charset=utf-8',
  '.wasm': 'application/wasm',
  '.data': 'application/octet-stream',
  '.css': 'text/css; charset=utf-8',
  '.json': 'application/json; charset=utf-8',
  '.txt': 'text/plain; charset=utf-8',
  '.png': 'image/png',
  '.svg': 'image/svg+xml',
  '.ico': 'image/x-icon',
  '.webmanifest': 'application/manifest+json',
};

export function mimeOf(path) {
  return kTypes[extname(path).toLowerCase()] ?? 'application/octet-stream';
}

// Files answered from memory instead of the folder: the harness's own pages.
export class Site {
  constructor(root, extras = {}) {
    this.root = root;
    this.extras = extras;
    this.gzipped = new Map();
  }

  // {status, headers, body} for a URL path ("/index.html?x" → the file).
  async answer(urlPath, acceptEncoding = '') {
    let path = decodeURIComponent(urlPath.split('?')[0].split('#')[0]);
    if (path.endsWith('/')) path += 'index.html';
    let body;
    if (path in this.extras) {
      body = Buffer.from(this.extras[path]);
    } else {
      const file = normalize(join(this.root, path));
      if (!file.startsWith(normalize(this.root) + sep)) return { status: 403, headers: {}, body: Buffer.alloc(0) };
      try {
        if (!(await stat(file)).isFile()) throw new Error('not a file');
        body = await readFile(file);
      } catch {
        return { status: 404, headers: { 'content-type': 'text/plain' }, body: Buffer.from('not found: ' + path) };
      }
    }
    const headers = { 'content-type': mimeOf(path), 'cache-control': 'no-store' };
    if (/\bgzip\b/.test(acceptEncoding)) {
      let packed = this.gzipped.get(path);
      if (!packed || packed.source !== body.length) {
        packed = { source: body.length, data: gzipSync(body, { level: 9 }) };
        this.gzipped.set(path, packed);
      }
      body = packed.data;
      headers['content-encoding'] = 'gzip';
      headers.vary = 'accept-encoding';
    }
    headers['content-length'] = String(body.length);
    return { status: 200, headers, body };
  }

  // A Node http server on 127.0.0.1 (a free port); resolves to {origin, close}.
  listen() {
    const server = createServer(async (req, res) => {
      const a = await this.answer(req.url, req.headers['accept-encoding'] ?? '');
      res.writeHead(a.status, a.headers);
      res.end(req.method === 'HEAD' ? undefined : a.body);
    });
    return new Promise((resolve, reject) => {
      server.once('error', reject);
      server.listen(0, '127.0.0.1', () => {
        const { port } = server.address();
        resolve({ origin: `http://127.0.0.1:${port}/`, close: () => new Promise((r) => server.close(r)) });
      });
    });
  }

  // Answers the page's requests to `origin` from the folder; every other
  // request is refused, so a test never reaches past the machine.
  async intercept(page, origin) {
    await page.setRequestInterception(true);
    page.on('request', async (req) => {
      const url = req.url();
      if (!url.startsWith(origin)) {
        if (url.startsWith('data:') || url.startsWith('blob:')) return req.continue();
        return req.abort('blockedbyclient');
      }
      // Interception hands the body over as it is: no content encoding here.
      const a = await this.answer('/' + url.slice(origin.length), '');
      return req.respond({ status: a.status, headers: a.headers, body: a.body });
    });
  }
}
