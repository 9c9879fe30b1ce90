// The bundle's content: JSON minified without changing what it says.
import { test } from 'node:test';
import assert from 'node:assert/strict';
import { readdirSync, readFileSync } from 'node:fs';
import path from 'node:path';
import { fileURLToPath } from 'node:url';
import { minifyJson } from '../stage-content.mjs';

const content = path.resolve(path.dirname(fileURLToPath(import.meta.url)), '../../content');

test('minified JSON keeps every string and number as written', () => {
  const cases = [
    ['{ "a" : [1, 2] }', '{"a":[1,2]}'],
    ['{\n\t"name": "Rubber Duck"\r\n}', '{"name":"Rubber Duck"}'],
    ['{"t": "say \\"hi there\\" "}', '{"t":"say \\"hi there\\" "}'],
    ['["a\\\\", "b c"]', '["a\\\\","b c"]'],
    ['[1.50, 1e-7, -0.0, 12345678901234567890]', '[1.50,1e-7,-0.0,12345678901234567890]'],
    ['"\\u0020 x"', '"\\u0020 x"'],
  ];
  for (const [text, minified] of cases) assert.equal(minifyJson(text), minified, text);
});

test('every content JSON file reads the same minified', () => {
  const files = readdirSync(content, { recursive: true }).filter((f) => f.endsWith('.json'));
  assert.ok(files.length > 0, 'no content JSON found');
  for (const f of files) {
    const text = readFileSync(path.join(content, f), 'utf8');
    assert.deepEqual(JSON.parse(minifyJson(text)), JSON.parse(text), f);
  }
});
