// The local server: a file's gzip copy goes out to a browser that takes gzip, the file itself
// to any other.
import { test } from 'node:test';
import assert from 'node:assert/strict';
import { mkdtempSync, rmSync, writeFileSync } from 'node:fs';
import { request } from 'node:http';
import os from 'node:os';
import path from 'node:path';
import { gzipSync } from 'node:zlib';
import { startServer } from '../serve.mjs';

// The raw answer: status, headers and the body's bytes as sent.
function get(port, pathname, headers = {}) {
  return new Promise((resolve, reject) => {
    request({ host: '127.0.0.1', port, path: pathname, headers }, (res) => {
      const chunks = [];
      res.on('data', (c) => chunks.push(c));
      res.on('end', () => resolve({ status: res.statusCode, headers: res.headers, body: Buffer.concat(chunks) }));
    }).on('error', reject).end();
  });
}

test('a gzip copy is sent only to a browser that takes gzip', async () => {
  const dir = mkdtempSync(path.join(os.tmpdir(), 'zezod-serve-'));
  const program = Buffer.from('wasm bytes '.repeat(100));
  writeFileSync(path.join(dir, 'zezod.wasm'), program);
  writeFileSync(path.join(dir, 'zezod.wasm.gz'), gzipSync(program));
  writeFileSync(path.join(dir, 'bundle.js'), 'self.ZEZOD_BUNDLE = {};');
  const server = await startServer({ dir, port: 0 });
  const port = server.address().port;
  try {
    const packed = await get(port, '/zezod.wasm', { 'Accept-Encoding': 'br, gzip, deflate' });
    assert.equal(packed.headers['content-encoding'], 'gzip');
    assert.equal(packed.headers['content-type'], 'application/wasm');
    assert.equal(Number(packed.headers['content-length']), packed.body.length);
    assert.ok(packed.body.length < program.length);
    const plain = await get(port, '/zezod.wasm');
    assert.equal(plain.headers['content-encoding'], undefined);
    assert.deepEqual(plain.body, program);
    // A file without a copy goes out as it is, whatever the browser takes.
    const script = await get(port, '/bundle.js', { 'Accept-Encoding': 'gzip' });
    assert.equal(script.headers['content-encoding'], undefined);
    assert.equal(script.body.toString(), 'self.ZEZOD_BUNDLE = {};');
  } finally {
    server.close();
    server.closeAllConnections();
    rmSync(dir, { recursive: true, force: true });
  }
});
