// The web build's figures, in one run (headless Chromium, WebGL 2 on SwiftShader):
//  - time to first frame (navigation start to the first presented frame), median of 5 fresh
//    loads, beside clear.html, a WebGL 2 page that only clears (the floor);
//  - frames per second in play (the built-in player playing) at 360 x 640, device scale 2, for
//    the first level and the largest one (--all: every catalogue level);
//  - the bundle's size (wasm, js, each data package), raw and gzip.
// Run: scripts/web-build && (cd web && npm ci) && node bench/web/bench.mjs [--all] [--json FILE]
import { readFileSync, writeFileSync, copyFileSync } from 'node:fs';
import { gzipSync } from 'node:zlib';
import path from 'node:path';
import { fileURLToPath } from 'node:url';
import { launchBrowser, serveSite, SITE, PHONES, peek } from '../../web/tests/browser.mjs';

const here = path.dirname(fileURLToPath(import.meta.url));
const root = path.resolve(here, '../..');
const args = process.argv.slice(2);
const all = args.includes('--all');
const jsonOut = args.includes('--json') ? args[args.indexOf('--json') + 1] : null;
const RUNS = 5;
// The page's loading steps (zezodPage.timings), in the order they usually end.
const STEPS = [
  ['packagesDownloaded', 'data downloaded'],
  ['programCompiled', 'wasm compiled'],
  ['downloaded', 'downloads done'],
  ['scriptLoaded', 'zezod.js loaded'],
  ['dataWritten', 'data in the file system'],
  ['runtimeReady', 'runtime ready (wasm, data, progress)'],
  ['mainDone', 'main done (window, shaders, fonts, level)'],
];
const WARM_SECONDS = 2;
const MEASURE_SECONDS = 6;

const median = (xs) => {
  const s = [...xs].sort((a, b) => a - b);
  return s.length % 2 ? s[(s.length - 1) / 2] : (s[s.length / 2 - 1] + s[s.length / 2]) / 2;
};
const sleep = (ms) => new Promise((r) => setTimeout(r, ms));

async function waitUntil(page, fn, timeout) {
  const startedAt = Date.now();
  while (!(await peek(page, fn))) {
    if (Date.now() - startedAt > timeout) throw new Error('timed out');
    await sleep(50);
  }
}

// A fresh browser context per load: no service worker, no cache, no saved progress.
async function firstFrameMs(browser, url) {
  const context = await browser.createBrowserContext();
  try {
    const page = await context.newPage();
    await page.setViewport(PHONES.small);
    await page.goto(url);
    await waitUntil(page, () => !!window.zezodPage && (window.zezodPage.firstFrameMs !== null || !!window.zezodPage.failed), 120000);
    const { ms, failed, timings } = await peek(page, () => ({
      ms: window.zezodPage.firstFrameMs, failed: window.zezodPage.failed, timings: window.zezodPage.timings,
    }));
    if (failed) throw new Error(failed);
    return { ms, timings: timings || {} };
  } finally {
    await context.close();
  }
}

async function fps(browser, url) {
  const context = await browser.createBrowserContext();
  try {
    const page = await context.newPage();
    await page.setViewport(PHONES.small);
    await page.goto(url);
    await waitUntil(page, () => !!window.zezodPage && window.zezodPage.firstFrameMs !== null, 120000);
    await sleep(WARM_SECONDS * 1000);
    const a = await peek(page, () => ({ f: window.zezodPage.frames, s: window.zezodPage.stepMsTotal || 0, t: performance.now() }));
    await sleep(MEASURE_SECONDS * 1000);
    const b = await peek(page, () => ({ f: window.zezodPage.frames, s: window.zezodPage.stepMsTotal || 0, t: performance.now() }));
    const frames = b.f - a.f;
    return { fps: (frames * 1000) / (b.t - a.t), stepMs: frames > 0 ? (b.s - a.s) / frames : null };
  } finally {
    await context.close();
  }
}

function bundleSizes() {
  const out = {};
  const packages = JSON.parse(readFileSync(path.join(SITE, 'packages.json'), 'utf8'));
  for (const f of ['zezod.wasm', 'zezod.js', ...packages.map((p) => p.name)]) {
    const data = readFileSync(path.join(SITE, f));
    out[f] = { raw: data.length, gzip: gzipSync(data, { level: 9 }).length };
  }
  out.total = {
    raw: Object.values(out).reduce((n, v) => n + v.raw, 0),
    gzip: Object.values(out).reduce((n, v) => n + v.gzip, 0),
  };
  return out;
}

function catalogue() {
  const dir = path.join(root, 'content/levels');
  const names = JSON.parse(readFileSync(path.join(dir, 'catalogue.json'), 'utf8'));
  const list = Array.isArray(names) ? names : names.levels;
  return list.map((file, index) => {
    const level = JSON.parse(readFileSync(path.join(dir, file), 'utf8'));
    return { index, name: level.name, bricks: level.bricks.length };
  });
}

const browser = await launchBrowser();
copyFileSync(path.join(here, 'clear.html'), path.join(SITE, 'clear.html'));
const site = await serveSite();
const results = { firstFrame: {}, fps: [], bundle: bundleSizes() };
try {
  for (const [name, page] of [['clear-only page', 'clear.html'], ['game', '?reset-progress=1']]) {
    const runs = [];
    for (let i = 0; i < RUNS; i++) runs.push(await firstFrameMs(browser, site.url + page));
    const times = runs.map((r) => r.ms);
    // The game's loading steps, each the median of its end times over the runs.
    const steps = {};
    for (const step of STEPS.map(([key]) => key)) {
      const ends = runs.map((r) => r.timings[step]).filter((t) => typeof t === 'number');
      if (ends.length) steps[step] = median(ends);
    }
    results.firstFrame[name] = { medianMs: median(times), runsMs: times, stepsMs: steps };
  }
  const levels = catalogue();
  const largest = levels.reduce((a, b) => (b.bricks > a.bricks ? b : a));
  const chosen = all ? levels : [levels[0], largest];
  for (const level of chosen) {
    const r = await fps(browser, `${site.url}?level=${level.index}&autoplay=1&seed=1`);
    results.fps.push({ ...level, ...r });
    console.error(`  level ${level.index} ${level.name} (${level.bricks} bricks): ${r.fps.toFixed(1)} fps`);
  }
} finally {
  await browser.close();
  await site.close();
}

const ff = results.firstFrame;
console.log(`first frame (median of ${RUNS}): game ${ff.game.medianMs.toFixed(0)} ms, clear-only ${ff['clear-only page'].medianMs.toFixed(0)} ms ` +
  `(${(ff.game.medianMs / ff['clear-only page'].medianMs).toFixed(1)}x; goal 3x or less)`);
const steps = ff.game.stepsMs;
const shown = STEPS.filter(([key]) => steps[key] !== undefined);
if (shown.length) {
  console.log(`  the game's steps (median end, ms): ` + shown.map(([key, what]) => `${what} ${steps[key].toFixed(0)}`).join(', '));
}
console.log('frames per second in play at 360 x 640, device scale 2 (goal 30 or more):');
for (const r of results.fps) {
  console.log(`  ${String(r.index).padStart(2)} ${r.name.padEnd(18)} ${String(r.bricks).padStart(4)} bricks  ${r.fps.toFixed(1).padStart(5)} fps  ` +
    `(game step ${r.stepMs === null ? '-' : r.stepMs.toFixed(1)} ms a frame)`);
}
const mb = (n) => (n / 1048576).toFixed(2) + ' MB';
console.log('bundle (goal under 2.5 MB gzip):');
for (const [f, s] of Object.entries(results.bundle)) console.log(`  ${f.padEnd(11)} ${mb(s.raw).padStart(9)} raw  ${mb(s.gzip).padStart(9)} gzip`);
if (jsonOut) writeFileSync(jsonOut, JSON.stringify(results, null, 2));
