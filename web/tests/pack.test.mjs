// The data packages: every file in exactly one package, the most specific entry winning, and
// each file's bytes where the list says.
import { test } from 'node:test';
import assert from 'node:assert/strict';
import { mkdirSync, mkdtempSync, readFileSync, rmSync, writeFileSync } from 'node:fs';
import os from 'node:os';
import path from 'node:path';
import { pack, parseArguments } from '../pack.mjs';

test('a late package takes its folder out of the first one, and every file reads back whole', () => {
  const dir = mkdtempSync(path.join(os.tmpdir(), 'zezod-pack-'));
  try {
    const files = {
      'content/tuning.json': '{"a":1}',
      'content/levels/a.json': '{"level":"a"}',
      'content/thumbnails/a.png': 'PNG-a',
      'content/thumbnails/b.png': 'PNG-bb',
      'font.ttf': 'TTF',
    };
    for (const [name, text] of Object.entries(files)) {
      mkdirSync(path.dirname(path.join(dir, 'src', name)), { recursive: true });
      writeFileSync(path.join(dir, 'src', name), text);
    }
    const src = (p) => path.join(dir, 'src', p);
    const index = pack(path.join(dir, 'out'), parseArguments([
      '--package', 'first.data', `${src('content')}@/content`, `${src('font.ttf')}@/fonts/Roboto.ttf`,
      '--package', 'late.data', '--late', `${src('content/thumbnails')}@/content/thumbnails/`,
    ]));
    assert.deepEqual(index.map((p) => [p.name, p.late, p.files.map(([f]) => f)]), [
      ['first.data', false, ['/content/levels/a.json', '/content/tuning.json', '/fonts/Roboto.ttf']],
      ['late.data', true, ['/content/thumbnails/a.png', '/content/thumbnails/b.png']],
    ]);
    const back = {};
    for (const p of index) {
      const bytes = readFileSync(path.join(dir, 'out', p.name));
      assert.equal(bytes.length, p.size, p.name);
      for (const [file, start, end] of p.files) back[file] = bytes.subarray(start, end).toString();
    }
    assert.equal(back['/content/thumbnails/b.png'], 'PNG-bb');
    assert.equal(back['/fonts/Roboto.ttf'], 'TTF');
    assert.equal(back['/content/levels/a.json'], '{"level":"a"}');
    assert.deepEqual(JSON.parse(readFileSync(path.join(dir, 'out', 'packages.json'), 'utf8')), index);
  } finally {
    rmSync(dir, { recursive: true, force: true });
  }
});

test('a malformed package list is refused with what is wrong', () => {
  const cases = [
    [['x@/a'], /before any --package/],
    [['--package'], /needs a name/],
    [['--package', '../evil.data'], /not a package file name/],
    [['--package', 'a.data', 'no-destination'], /not SRC@\/DEST/],
    [['--package', 'a.data', 'src@relative'], /not SRC@\/DEST/],
  ];
  for (const [args, message] of cases) assert.throws(() => parseArguments(args), message, args.join(' '));
});
