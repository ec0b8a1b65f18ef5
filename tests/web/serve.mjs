// A small static file server for the browser build, on 127.0.0.1 only. Run as a program it
// serves a folder and prints the address; the tests start it in-process on a free port, and
// may put bytes of their own (or nothing: a 404) in place of any path, and headers of their own
// (a Content-Security-Policy) on every answer.
import { createServer } from 'node:http';
import { readFile, stat } from 'node:fs/promises';
import { extname, join, normalize, resolve, sep } from 'node:path';

const Types = {
  '.html': 'text/html; charset=utf-8',
  '.js': 'text/javascript; charset=utf-8',
  '.wasm': 'application/wasm',
  '.data': 'application/octet-stream',
  '.css': 'text/css; charset=utf-8',
  '.png': 'image/png',
};

export function serve(folder, port = 0, overrides = new Map(), headers = {}) {
  const root = resolve(folder);
  const server = createServer(async (request, response) => {
    const path = decodeURIComponent(new URL(request.url, 'http://host').pathname);
    const file = normalize(join(root, path.endsWith('/') ? path + 'index.html' : path));
    const body = (bytes) => {
      response.writeHead(200, {
        'Content-Type': Types[extname(file)] || 'application/octet-stream',
        'Content-Length': bytes.length,
        'Cache-Control': 'no-cache',
        ...headers,
      });
      response.end(request.method === 'HEAD' ? undefined : bytes);
    };
    const notFound = () => {
      response.writeHead(404, { 'Content-Type': 'text/plain' });
      response.end('Not found\n');
    };
    if (overrides.has(path)) {
      const bytes = overrides.get(path);
      if (bytes) body(bytes);
      else notFound();
      return;
    }
    try {
      if (!file.startsWith(root + sep) || !(await stat(file)).isFile()) throw new Error('no file');
      body(await readFile(file));
    } catch {
      notFound();
    }
  });
  return new Promise((done, fail) => {
    server.once('error', fail);
    server.listen(port, '127.0.0.1', () => done({ server, url: `http://127.0.0.1:${server.address().port}/` }));
  });
}

if (import.meta.url === `file://${process.argv[1]}`) {
  const [folder = '.', port = '8000'] = process.argv.slice(2);
  // A port already taken gives way to any free one.
  const { url } = await serve(folder, Number(port)).catch(() => serve(folder, 0));
  console.log(`Vexmoor is at ${url} (Ctrl+C stops the server)`);
}
