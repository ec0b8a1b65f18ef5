// A small static file server for the browser build, on 127.0.0.1 only. Run as a program it
// serves a folder and prints the address; the tests start it in-process on a free port, and
// may put bytes of their own (or nothing: a 404) in place of any path, and headers of their own
// (a Content-Security-Policy) on every answer.
import { createHash } from 'node:crypto';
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

// An override is the bytes to send, null for a 404, or a function that answers the request itself.
// Each file goes with validators, an ETag of its contents and its Last-Modified, so that a
// browser that has it already is answered 304 with no body. Every answer is logged: its path,
// its status and the bytes of its body.
export function serve(folder, port = 0, overrides = new Map(), headers = {}) {
  const root = resolve(folder);
  const log = [];
  const server = createServer(async (request, response) => {
    const path = decodeURIComponent(new URL(request.url, 'http://host').pathname);
    const file = normalize(join(root, path.endsWith('/') ? path + 'index.html' : path));
    const answer = (status, fields, bytes) => {
      const sent = request.method === 'HEAD' || !bytes ? undefined : bytes;
      log.push({ path, status, bytes: sent ? sent.length : 0 });
      response.writeHead(status, { ...fields, ...headers });
      response.end(sent);
    };
    const body = (bytes, validators = {}) => answer(200, {
      'Content-Type': Types[extname(file)] || 'application/octet-stream',
      'Content-Length': bytes.length,
      'Cache-Control': 'no-cache',
      ...validators,
    }, bytes);
    const notFound = () => answer(404, { 'Content-Type': 'text/plain' }, Buffer.from('Not found\n'));
    if (overrides.has(path)) {
      const bytes = overrides.get(path);
      if (typeof bytes === 'function') bytes(request, response);
      else if (bytes) body(bytes);
      else notFound();
      return;
    }
    let bytes;
    let modified;
    try {
      if (!file.startsWith(root + sep)) throw new Error('outside the folder');
      const info = await stat(file);
      if (!info.isFile()) throw new Error('no file');
      bytes = await readFile(file);
      modified = new Date(Math.floor(info.mtimeMs / 1000) * 1000);
    } catch {
      notFound();
      return;
    }
    const validators = {
      ETag: `"${createHash('sha256').update(bytes).digest('base64url').slice(0, 27)}"`,
      'Last-Modified': modified.toUTCString(),
    };
    const matches = request.headers['if-none-match'];
    const since = Date.parse(request.headers['if-modified-since'] ?? '');
    const fresh = matches !== undefined
      ? matches.split(',').map((tag) => tag.trim().replace(/^W\//, '')).some((tag) => tag === validators.ETag || tag === '*')
      : Number.isFinite(since) && modified.getTime() <= since;
    if (fresh) answer(304, { 'Cache-Control': 'no-cache', ...validators });
    else body(bytes, validators);
  });
  return new Promise((done, fail) => {
    server.once('error', fail);
    server.listen(port, '127.0.0.1', () => done({ server, log, url: `http://127.0.0.1:${server.address().port}/` }));
  });
}

if (import.meta.url === `file://${process.argv[1]}`) {
  const [folder = '.', port = '8000'] = process.argv.slice(2);
  // A port already taken gives way to any free one.
  const { url } = await serve(folder, Number(port)).catch(() => serve(folder, 0));
  console.log(`Vexmoor is at ${url} (Ctrl+C stops the server)`);
}
