// A small static file server for the web build (scripts/play --web and the browser tests).
//   node web/serve.mjs --dir build-web/site [--port 8080] [--host 127.0.0.1]
// Serves only files below --dir; prints the address once it listens. A file with a gzip copy
// beside it (FILE.gz, made by web/stage) goes out as that copy to a browser that takes gzip, as
// any web server would send it (the program and the data are a third of their size so).
import { createServer } from 'node:http';
import { createReadStream, promises as fs } from 'node:fs';
import path from 'node:path';
import { pathToFileURL } from 'node:url';

const TYPES = {
  '.html': 'text/html; charset=utf-8',
  '.js': 'text/javascript; charset=utf-8',
  '.mjs': 'text/javascript; charset=utf-8',
  '.wasm': 'application/wasm',
  '.data': 'application/octet-stream',
  '.json': 'application/json',
  '.webmanifest': 'application/manifest+json',
  '.png': 'image/png',
  '.css': 'text/css; charset=utf-8',
};

export function startServer({ dir, port = 8080, host = '127.0.0.1' }) {
  const root = path.resolve(dir);
  const server = createServer(async (req, res) => {
    let pathname;
    try {
      pathname = decodeURIComponent(new URL(req.url, 'http://x').pathname);
    } catch {
      res.writeHead(400).end('bad request');
      return;
    }
    if (pathname.endsWith('/')) pathname += 'index.html';
    const file = path.resolve(root, '.' + pathname);
    // Nothing outside the site folder, whatever the request says.
    if (file !== root && !file.startsWith(root + path.sep)) {
      res.writeHead(403).end('forbidden');
      return;
    }
    try {
      const stat = await fs.stat(file);
      if (!stat.isFile()) throw new Error('not a file');
      const headers = {
        'Content-Type': TYPES[path.extname(file)] || 'application/octet-stream',
        'Content-Length': stat.size,
        'Cache-Control': 'no-cache',
        Vary: 'Accept-Encoding',
      };
      let body = file;
      if (/\bgzip\b/.test(req.headers['accept-encoding'] || '')) {
        const packed = await fs.stat(file + '.gz').catch(() => null);
        if (packed && packed.isFile()) {
          body = file + '.gz';
          headers['Content-Encoding'] = 'gzip';
          headers['Content-Length'] = packed.size;
        }
      }
      res.writeHead(200, headers);
      if (req.method === 'HEAD') {
        res.end();
        return;
      }
      createReadStream(body).pipe(res);
    } catch {
      res.writeHead(404, { 'Content-Type': 'text/plain' }).end('not found');
    }
  });
  return new Promise((resolve, reject) => {
    server.once('error', reject);
    server.listen(port, host, () => resolve(server));
  });
}

if (import.meta.url === pathToFileURL(process.argv[1]).href) {
  const args = process.argv.slice(2);
  const get = (name, fallback) => {
    const i = args.indexOf(name);
    return i >= 0 && i + 1 < args.length ? args[i + 1] : fallback;
  };
  const dir = get('--dir', 'build-web/site');
  const port = Number(get('--port', '8080'));
  const host = get('--host', '127.0.0.1');
  if (!Number.isInteger(port) || port < 1 || port > 65535) {
    console.error(`serve: --port must be a number from 1 to 65535, not '${get('--port')}'`);
    process.exit(2);
  }
  startServer({ dir, port, host }).then(
    (server) => {
      const a = server.address();
      const shown = a.family === 'IPv6' ? `[${a.address}]` : a.address;
      console.log(`Zezod is served at http://${shown}:${a.port}/ (Ctrl+C stops)`);
    },
    (e) => {
      console.error(`serve: cannot listen on ${host}:${port}: ${e.message}`);
      process.exit(1);
    });
}
