// Lays out the content folder as the web bundle ships it:
//   node web/stage-content.mjs SOURCE_DIR OUT_DIR
// JSON files lose the whitespace between their tokens (every string and number stays exactly
// as written; a file that is not valid JSON is copied as it is, so the game names it as it
// would on the desktop); what only the level tools read (levels/src, the READMEs) is left out.
import { mkdirSync, readdirSync, readFileSync, rmSync, writeFileSync, copyFileSync } from 'node:fs';
import path from 'node:path';
import { pathToFileURL } from 'node:url';

const LEFT_OUT = [/^levels\/src(\/|$)/, /(^|\/)README\.md$/];

export function minifyJson(text) {
  let out = '';
  let inString = false;
  for (let i = 0; i < text.length; i++) {
    const c = text[i];
    if (inString) {
      out += c;
      if (c === '\\') out += text[++i] ?? '';
      else if (c === '"') inString = false;
    } else if (c === '"') {
      inString = true;
      out += c;
    } else if (c !== ' ' && c !== '\t' && c !== '\n' && c !== '\r') {
      out += c;
    }
  }
  return out;
}

function stage(source, out, relative = '') {
  for (const entry of readdirSync(path.join(source, relative), { withFileTypes: true })) {
    const rel = relative ? `${relative}/${entry.name}` : entry.name;
    if (LEFT_OUT.some((re) => re.test(rel))) continue;
    const from = path.join(source, rel);
    const to = path.join(out, rel);
    if (entry.isDirectory()) {
      mkdirSync(to, { recursive: true });
      stage(source, out, rel);
    } else if (entry.name.endsWith('.json')) {
      const text = readFileSync(from, 'utf8');
      let valid = true;
      try {
        JSON.parse(text);
      } catch {
        valid = false;
      }
      writeFileSync(to, valid ? minifyJson(text) : text);
    } else {
      copyFileSync(from, to);
    }
  }
}

if (import.meta.url === pathToFileURL(process.argv[1]).href) {
  const [source, out] = process.argv.slice(2);
  if (!source || !out) {
    console.error('usage: node web/stage-content.mjs SOURCE_DIR OUT_DIR');
    process.exit(2);
  }
  rmSync(out, { recursive: true, force: true });
  mkdirSync(out, { recursive: true });
  stage(path.resolve(source), path.resolve(out));
}
