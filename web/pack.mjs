// Packs the files the web program reads into the packages the page downloads and writes into
// the program's file system (web/zezod-page.js):
//   node web/pack.mjs OUT_DIR --package NAME [--late] SRC@DEST... [--package NAME ...]
// SRC is a file or a folder (taken with everything below it), DEST where it shows in the
// program. A file named by several entries goes to the most specific one, so a late package can
// take one folder out of a bigger one. A package is the files' bytes one after the other;
// OUT_DIR/packages.json lists every package with its files (path, start, end) and whether the
// first frame waits for it (the late ones come after).
import { mkdirSync, readdirSync, readFileSync, statSync, writeFileSync } from 'node:fs';
import path from 'node:path';
import { pathToFileURL } from 'node:url';

export function parseArguments(args) {
  const packages = [];
  for (const arg of args) {
    if (arg === '--package') {
      packages.push({ name: null, late: false, entries: [] });
    } else if (!packages.length) {
      throw new Error(`'${arg}' comes before any --package`);
    } else if (packages.at(-1).name === null) {
      if (!/^[A-Za-z0-9._-]+$/.test(arg)) throw new Error(`'${arg}' is not a package file name`);
      packages.at(-1).name = arg;
    } else if (arg === '--late') {
      packages.at(-1).late = true;
    } else {
      const at = arg.lastIndexOf('@');
      if (at <= 0 || !arg.slice(at + 1).startsWith('/')) throw new Error(`'${arg}' is not SRC@/DEST`);
      const dest = path.posix.normalize(arg.slice(at + 1)).replace(/(.)\/+$/, '$1');
      packages.at(-1).entries.push({ source: arg.slice(0, at), dest });
    }
  }
  if (!packages.length || packages.some((p) => p.name === null)) throw new Error('every --package needs a name');
  return packages;
}

function walk(source, dest, out) {
  if (statSync(source).isDirectory()) {
    for (const entry of readdirSync(source).sort()) walk(path.join(source, entry), `${dest}/${entry}`, out);
  } else {
    out.push({ source, dest });
  }
}

const within = (file, dest) => file === dest || file.startsWith(dest === '/' ? '/' : dest + '/');

// Which package each file goes to: the one whose entry names it most closely.
export function assignFiles(packages) {
  const owner = new Map();
  for (const [index, p] of packages.entries()) {
    for (const entry of p.entries) {
      const files = [];
      walk(entry.source, entry.dest, files);
      for (const f of files) {
        const had = owner.get(f.dest);
        if (!had || entry.dest.length > had.entry.dest.length) owner.set(f.dest, { index, entry, source: f.source });
      }
    }
  }
  const lists = packages.map(() => []);
  for (const [dest, { index, source }] of [...owner].sort((a, b) => (a[0] < b[0] ? -1 : 1))) {
    lists[index].push({ dest, source });
  }
  return lists;
}

export function pack(outDir, packages) {
  mkdirSync(outDir, { recursive: true });
  const lists = assignFiles(packages);
  const index = [];
  for (const [i, p] of packages.entries()) {
    const chunks = [];
    const files = [];
    let at = 0;
    for (const f of lists[i]) {
      const bytes = readFileSync(f.source);
      files.push([f.dest, at, at + bytes.length]);
      chunks.push(bytes);
      at += bytes.length;
    }
    writeFileSync(path.join(outDir, p.name), Buffer.concat(chunks));
    index.push({ name: p.name, late: p.late, size: at, files });
  }
  writeFileSync(path.join(outDir, 'packages.json'), JSON.stringify(index));
  return index;
}

if (import.meta.url === pathToFileURL(process.argv[1]).href) {
  const [outDir, ...rest] = process.argv.slice(2);
  try {
    if (!outDir || outDir.startsWith('--')) throw new Error('no OUT_DIR');
    pack(outDir, parseArguments(rest));
  } catch (e) {
    console.error(`pack: ${e.message}\nusage: node web/pack.mjs OUT_DIR --package NAME [--late] SRC@DEST...`);
    process.exit(2);
  }
}
