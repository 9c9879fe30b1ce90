// The web build in a real browser: Debian's Chromium, headless, a phone's viewport with touch,
// WebGL 2 through SwiftShader. Each test opens its own tab; the trace comes through the console.
import { test, before, after } from 'node:test';
import { mkdtempSync, readdirSync, readFileSync, rmSync, symlinkSync, writeFileSync } from 'node:fs';
import os from 'node:os';
import path from 'node:path';
import assert from 'node:assert/strict';
import {
  launchBrowser, serveSite, openGame, waitFirstFrame, waitFrames, waitForEvent, PHONES, SITE, peek,
} from './browser.mjs';

let browser;
let site;

before(async () => {
  site = await serveSite();
  browser = await launchBrowser();
});

after(async () => {
  if (browser) await browser.close();
  if (site) await site.close();
});

// Where a brick shows, in CSS pixels of the page (the game answers in drawable pixels).
async function brickPoint(page, id) {
  return peek(page, (brick) => {
    const out = Module._malloc(8);
    try {
      if (!Module._zezod_web_brick_point(brick, out)) return null;
      const f = new Float32Array(Module.HEAPF32.buffer, out, 2);
      const scale = Module.canvas.width / Module.canvas.clientWidth;
      return { x: f[0] / scale, y: f[1] / scale };
    } finally {
      Module._free(out);
    }
  }, id);
}

// Where the UI button with that name shows, in CSS pixels of the page.
async function buttonPoint(page, name) {
  return peek(page, (n) => {
    const out = Module._malloc(8);
    const text = Module._malloc(64);
    try {
      Module.HEAPU8.set(new TextEncoder().encode(n + '\0'), text);
      if (!Module._zezod_web_button_point(text, out)) return null;
      const f = new Float32Array(Module.HEAPF32.buffer, out, 2);
      const scale = Module.canvas.width / Module.canvas.clientWidth;
      return { x: f[0] / scale, y: f[1] / scale };
    } finally {
      Module._free(out);
      Module._free(text);
    }
  }, name);
}

async function settingOn(page, name) {
  return peek(page, (n) => {
    const text = Module._malloc(64);
    try {
      Module.HEAPU8.set(new TextEncoder().encode(n + '\0'), text);
      return Module._zezod_web_setting_on(text);
    } finally {
      Module._free(text);
    }
  }, name);
}

// Waits until every save so far has reached IndexedDB.
async function waitPersisted(page) {
  await page.waitForFunction(() => window.zezodPage.persisted > 0 && !window.zezodPage.persistPending(), { timeout: 30000 });
}

// The colour of the page's pixels at CSS points, read from a real screenshot.
async function pixelsAt(page, points) {
  const png = await page.screenshot({ encoding: 'base64' });
  return peek(page, async (data, pts) => {
    const img = new Image();
    img.src = 'data:image/png;base64,' + data;
    await img.decode();
    const c = document.createElement('canvas');
    c.width = img.width;
    c.height = img.height;
    const g = c.getContext('2d');
    g.drawImage(img, 0, 0);
    const scale = img.width / innerWidth;
    return pts.map(({ x, y }) => Array.from(g.getImageData(Math.round(x * scale), Math.round(y * scale), 1, 1).data));
  }, png, points);
}

// A quick tap: press and release are sent together so they reach the game in one frame, as a
// finger's do at 60 fps (the software GPU of the test machines draws only a few frames a second).
async function tap(page, point) {
  const cdp = page.cdp || (page.cdp = await page.createCDPSession());
  const touchPoints = [{ x: Math.round(point.x), y: Math.round(point.y), id: 1 }];
  await Promise.all([
    cdp.send('Input.dispatchTouchEvent', { type: 'touchStart', touchPoints }),
    cdp.send('Input.dispatchTouchEvent', { type: 'touchEnd', touchPoints: [] }),
  ]);
}

test('the first frame shows the first level with its red top brick where the game says', async () => {
  // Without a pixel budget the canvas has the device's pixels, as on a phone's GPU.
  const page = await openGame(browser, site.url, { phone: PHONES.small, query: '?trace=1&reset-progress=1&pixel-budget=0' });
  // The picture is taken at once: the tutorial's hand comes over the brick a second later.
  await waitFirstFrame(page);
  const loaded = await waitForEvent(page, (e) => e.ev === 'level_loaded');
  assert.equal(loaded.name, 'First Steps');
  const dpr = await peek(page, () => [devicePixelRatio, Module.canvas.width, Module.canvas.clientWidth]);
  assert.equal(dpr[1], dpr[2] * dpr[0], 'the canvas is drawn at the device pixel ratio');
  const top = await brickPoint(page, 24);
  assert.ok(top, 'the tutorial brick is on the figure');
  const [brick, corner] = await pixelsAt(page, [top, { x: 4, y: 630 }]);
  // The top brick of First Steps is red; the page's corner is the light background.
  assert.ok(brick[0] > 150 && brick[1] < 110 && brick[2] < 110, `red brick expected, got ${brick}`);
  assert.ok(corner[0] > 150 && corner[1] > 150 && corner[2] > 150, `light background expected, got ${corner}`);
  await page.close();
});

// How many different colours the page shows in a small square around a CSS point.
async function coloursAround(page, centre, half = 14) {
  const points = [];
  for (let dy = -half; dy <= half; dy += 4) {
    for (let dx = -half; dx <= half; dx += 4) points.push({ x: centre.x + dx, y: centre.y + dy });
  }
  return new Set((await pixelsAt(page, points)).map((p) => p.join(','))).size;
}

// Opens the game in a browser of its own (no service worker or cache of an earlier test answers
// for the network) with one data package held back until release() is called.
async function openHoldingPackage(name, query) {
  const own = await launchBrowser();
  let release;
  const held = new Promise((resolve) => {
    release = resolve;
  });
  const page = await openGame(own, site.url, {
    query,
    beforeLoad: async (p) => {
      await p.setRequestInterception(true);
      p.on('request', (request) => {
        if (new URL(request.url()).pathname.endsWith('/' + name)) held.then(() => request.continue());
        else request.continue();
      });
    },
  });
  return { page, release, close: () => (release(), own.close()) };
}

test('the level map shows its pictures as soon as their late package arrives', async () => {
  // The pictures' package is held back until the map is open.
  const { page, release, close } = await openHoldingPackage('zezod-pictures.data', '?trace=1&reset-progress=1');
  try {
    await waitFirstFrame(page);
    await waitForEvent(page, (e) => e.ev === 'level_loaded');
    const map = await buttonPoint(page, 'map');
    await page.touchscreen.tap(map.x, map.y);
    await waitFrames(page, 20);
    const row = await buttonPoint(page, 'map-level-0');
    assert.ok(row, 'the map shows the first level');
    // The picture sits at the row's left end: a plain placeholder while its file is coming.
    const picture = { x: row.x - 126, y: row.y };
    assert.ok((await coloursAround(page, picture)) <= 2, 'a plain placeholder while the pictures are coming');
    release();
    await page.waitForFunction(() => window.zezodPage.latePackages.includes('zezod-pictures.data'), { timeout: 30000 });
    await waitFrames(page, 3);
    assert.ok((await coloursAround(page, picture)) > 8, 'the picture shows once its package is here');
    assert.deepEqual(page.consoleLines.filter((l) => /picture|zezod-pictures/.test(l)), [], 'no picture reported missing');
  } finally {
    await close();
  }
});

test('a sound asked for before the sounds arrive is skipped quietly, and they play once here', async () => {
  const { page, release, close } = await openHoldingPackage('zezod-sounds.data', '?trace=1&fixture=blocked');
  try {
    await waitFirstFrame(page);
    await waitFrames(page, 3);
    await tap(page, await brickPoint(page, 1));
    await waitForEvent(page, (e) => e.ev === 'brick_removed' && e.brick === 1);
    await waitForEvent(page, (e) => e.ev === 'brick_landed' && e.brick === 1);
    assert.deepEqual(page.trace.filter((e) => e.ev === 'sound'), [], 'no sound before the sounds are here');
    release();
    await page.waitForFunction(() => window.zezodPage.latePackages.includes('zezod-sounds.data'), { timeout: 30000 });
    // The first touch unlocked the audio while the sounds were still coming.
    assert.ok((await peek(page, () => window.zezodPage.audioContexts.map((c) => c.state))).every((st) => st === 'running'));
    await tap(page, await brickPoint(page, 0));
    await waitForEvent(page, (e) => e.ev === 'sound' && e.type === 'BlockRemove');
    assert.deepEqual(page.consoleLines.filter((l) => /sound|clip|wav/i.test(l) && !l.startsWith('{')), [],
      'no sound reported missing');
  } finally {
    await close();
  }
});

test('on a software WebGL the canvas keeps to the pixel budget and the picture fills the page', async () => {
  const page = await openGame(browser, site.url, { phone: PHONES.large, query: '?trace=1&reset-progress=1' });
  await waitFirstFrame(page);
  const { gpu, width, height, cssWidth, cssHeight } = await peek(page, () => ({
    gpu: window.zezodPage.gpu,
    width: Module.canvas.width,
    height: Module.canvas.height,
    cssWidth: Module.canvas.clientWidth,
    cssHeight: Module.canvas.clientHeight,
  }));
  assert.match(gpu, /swiftshader/i, 'the page names the software GPU');
  assert.ok(width * height <= 360 * 640 * 1.01 || width === cssWidth, `${width} x ${height} is over the budget`);
  assert.ok(width >= cssWidth && width < cssWidth * 3, `${width} px for ${cssWidth} CSS px`);
  assert.ok(Math.abs(width / height - cssWidth / cssHeight) < 0.01, 'the drawing keeps the page\'s shape');
  // The game lays out and aims in the smaller drawing: the tutorial brick is still red where
  // the game says it is.
  await waitForEvent(page, (e) => e.ev === 'level_loaded');
  const [brick] = await pixelsAt(page, [await brickPoint(page, 24)]);
  assert.ok(brick[0] > 150 && brick[1] < 110 && brick[2] < 110, `red brick expected, got ${brick}`);
  await page.close();
});

test('a touch tap on the removable brick removes it', async () => {
  const page = await openGame(browser, site.url, { query: '?trace=1&reset-progress=1' });
  await waitFirstFrame(page);
  await waitForEvent(page, (e) => e.ev === 'tutorial_step');
  const before = await peek(page, () => window.zezodPage.audioContexts.map((c) => c.state));
  await tap(page, await brickPoint(page, 24));
  const tapped = await waitForEvent(page, (e) => e.ev === 'brick_tapped');
  assert.deepEqual([tapped.brick, tapped.removable], [24, true]);
  await waitForEvent(page, (e) => e.ev === 'brick_removed' && e.brick === 24);
  // One touch is one tap: no second tap from the mouse events a browser makes of a touch.
  await waitFrames(page, 5);
  assert.equal(page.trace.filter((e) => e.ev === 'brick_tapped').length, 1);
  // Sound: held back until the first touch, playing after it.
  assert.ok(before.length > 0, 'the game made an audio context');
  assert.ok(before.every((s) => s === 'suspended'), `audio before the first touch: ${before}`);
  await waitFrames(page, 3);
  assert.deepEqual(await peek(page, () => window.zezodPage.audioContexts.map((c) => c.state)), before.map(() => 'running'));
  await page.close();
});

test('press-and-hold on a blocked brick shows the blocked bricks see-through, a swipe turns the figure', async () => {
  const page = await openGame(browser, site.url, { phone: PHONES.large, query: '?trace=1&fixture=blocked' });
  await waitFirstFrame(page);
  await waitFrames(page, 3);
  const held = await brickPoint(page, 0);
  const [opaque] = await pixelsAt(page, [held]);
  await page.touchscreen.touchStart(held.x, held.y);
  await new Promise((r) => setTimeout(r, 1500));
  await waitFrames(page, 4);
  const [seeThrough] = await pixelsAt(page, [held]);
  await page.touchscreen.touchEnd();
  assert.notDeepEqual(seeThrough, opaque, 'holding changes how the held-down brick looks');
  assert.equal(page.trace.filter((e) => e.ev === 'brick_removed').length, 0, 'a hold removes nothing');

  const startPoint = await brickPoint(page, 1);
  await page.touchscreen.touchStart(held.x - 100, held.y);
  for (let i = 1; i <= 8; i++) {
    await page.touchscreen.touchMove(held.x - 100 + i * 25, held.y);
    await waitFrames(page, 1);
  }
  await page.touchscreen.touchEnd();
  await waitFrames(page, 5);
  const endPoint = await brickPoint(page, 1);
  assert.ok(Math.hypot(endPoint.x - startPoint.x, endPoint.y - startPoint.y) > 10, 'the figure turned');
  assert.equal(page.trace.filter((e) => e.ev === 'brick_tapped').length, 0, 'a swipe taps nothing');
  await page.close();
});

test('the tiny level is won by touch and the win panel shows', async () => {
  const page = await openGame(browser, site.url, { query: '?trace=1&fixture=blocked' });
  await waitFirstFrame(page);
  await waitFrames(page, 3);
  await tap(page, await brickPoint(page, 1));
  await waitForEvent(page, (e) => e.ev === 'brick_removed' && e.brick === 1);
  await waitForEvent(page, (e) => e.ev === 'brick_freed' && e.brick === 0);
  // The game takes the next tap once the first brick has landed in its box.
  await waitForEvent(page, (e) => e.ev === 'brick_landed' && e.brick === 1);
  await tap(page, await brickPoint(page, 0));
  await waitForEvent(page, (e) => e.ev === 'game_won', 60000);
  await waitForEvent(page, (e) => e.ev === 'panel' && e.panel === 'GameWon', 60000);
  await page.close();
});

test('a hidden tab pauses the game and a shown one resumes it', async () => {
  const page = await openGame(browser, site.url, { query: '?trace=1' });
  await waitFirstFrame(page);
  const scale = () => page.evaluate(() => Module._zezod_web_time_scale());
  assert.equal(await scale(), 1);
  const setHidden = (hidden) =>
    page.evaluate((h) => {
      Object.defineProperty(document, 'hidden', { configurable: true, get: () => h });
      Object.defineProperty(document, 'visibilityState', { configurable: true, get: () => (h ? 'hidden' : 'visible') });
      document.dispatchEvent(new Event('visibilitychange'));
    }, hidden);
  await setHidden(true);
  assert.equal(await scale(), 0);
  await setHidden(false);
  await waitFrames(page, 2);
  assert.equal(await scale(), 1);
  await page.close();
});

test('a reload keeps the progress: the next level loads', async () => {
  const page = await openGame(browser, site.url, { query: '?trace=1&reset-progress=1&autoplay=1' });
  await waitFirstFrame(page);
  await waitForEvent(page, (e) => e.ev === 'progress_saved' && e.number === 2, 240000);
  // The save has reached IndexedDB.
  await waitFrames(page, 2);
  await waitPersisted(page);
  await page.goto(site.url + '?trace=1', { waitUntil: 'load' });
  page.trace.length = 0;
  await waitFirstFrame(page);
  const loaded = await waitForEvent(page, (e) => e.ev === 'level_loaded');
  assert.equal(loaded.number, 2);
  await page.close();
});

test('a reload keeps the settings changed by touch', async () => {
  const page = await openGame(browser, site.url, { query: '?trace=1&reset-progress=1&fixture=blocked' });
  await waitFirstFrame(page);
  await waitFrames(page, 3);
  assert.deepEqual([await settingOn(page, 'Symbols'), await settingOn(page, 'Sound')], [0, 1], 'the defaults');
  const settings = await buttonPoint(page, 'settings');
  await page.touchscreen.tap(settings.x, settings.y);
  await waitFrames(page, 20);
  for (const [button, name, on] of [['symbols', 'Symbols', true], ['sound', 'Sound', false]]) {
    const at = await buttonPoint(page, button);
    assert.ok(at, `the ${button} switch shows`);
    await page.touchscreen.tap(at.x, at.y);
    await waitForEvent(page, (e) => e.ev === 'setting' && e.name === name && e.on === on);
  }
  await waitFrames(page, 2);
  await waitPersisted(page);
  await page.goto(site.url + '?trace=1&fixture=blocked', { waitUntil: 'load' });
  await waitFirstFrame(page);
  assert.deepEqual([await settingOn(page, 'Symbols'), await settingOn(page, 'Sound')], [1, 0]);
  await page.close();
});

test('the safe-area insets move the layout clear of a notch', async () => {
  const page = await browser.newPage();
  await page.setViewport(PHONES.small);
  // What env(safe-area-inset-*) says on a phone with a notch and a home bar.
  await page.evaluateOnNewDocument(() => {
    document.addEventListener('DOMContentLoaded', () => {
      const style = document.createElement('style');
      style.textContent = '#insets { padding: 44px 0 34px 0 !important; }';
      document.head.appendChild(style);
    });
  });
  page.trace = [];
  page.on('console', (msg) => {
    const text = msg.text();
    if (text.startsWith('{') && text.includes('"layout"')) page.trace.push(JSON.parse(text));
  });
  await page.goto(site.url + '?trace=1&fixture=blocked', { waitUntil: 'load' });
  await waitFirstFrame(page);
  const scale = await peek(page, () => Module.canvas.width / Module.canvas.clientWidth);
  const layout = await waitForEvent(page, (e) => e.ev === 'layout' && e.safe[1] > 0);
  assert.deepEqual(layout.safe.map((v) => Math.round(v)), [0, 44, 0, 34].map((v) => Math.round(v * scale)));
  // The top bar starts below the notch; the boxes end above the home bar.
  assert.ok(layout.rects.topBar[1] >= 44 * scale, `top bar at ${layout.rects.topBar}`);
  const boxBottom = Math.max(...Object.entries(layout.rects).filter(([k]) => k.startsWith('box')).map(([, r]) => r[1] + r[3]));
  assert.ok(boxBottom <= layout.screen[1] - 34 * scale + 0.5, `boxes end at ${boxBottom} of ${layout.screen[1]}`);
  // The first layout already had them: the insets reach the game before its first frame.
  assert.deepEqual(page.trace[0].safe, layout.safe);
  await page.close();
});

test('after the first visit the game starts from the service worker with the server stopped', async () => {
  const own = await launchBrowser();
  const server = await serveSite();
  try {
    const page = await openGame(own, server.url, { query: '?trace=1' });
    await waitFirstFrame(page);
    await page.waitForFunction(async () => {
      const reg = await navigator.serviceWorker.ready;
      return !!reg.active && reg.active.state === 'activated' && !!navigator.serviceWorker.controller;
    }, { timeout: 60000, polling: 200 });
    const cached = await page.evaluate(async () => (await caches.keys()).filter((k) => k.startsWith('zezod-')));
    assert.deepEqual(cached, ['zezod-' + (await page.evaluate(() => window.zezodPage.version))]);
    await server.close();
    page.trace.length = 0;
    await page.reload({ waitUntil: 'load' });
    await waitFirstFrame(page);
    await waitForEvent(page, (e) => e.ev === 'level_loaded');
    // The late packages come from the cache too.
    const late = await page.evaluate(() => self.ZEZOD_BUNDLE.packages.filter((p) => p.late).map((p) => p.name));
    assert.ok(late.length > 0);
    await page.waitForFunction((names) => names.every((n) => window.zezodPage.latePackages.includes(n)),
      { timeout: 30000 }, late);
    await page.close();
  } finally {
    await own.close();
    await server.close().catch(() => {});
  }
});

test('a new version replaces the old one and its cache', async () => {
  // The same site under a new version: every file but bundle.js, which names the version.
  const next = mkdtempSync(path.join(os.tmpdir(), 'zezod-next-'));
  for (const entry of readdirSync(SITE)) {
    if (entry !== 'bundle.js') symlinkSync(path.join(SITE, entry), path.join(next, entry));
  }
  writeFileSync(path.join(next, 'bundle.js'),
    readFileSync(path.join(SITE, 'bundle.js'), 'utf8').replace(/version: '[^']*'/, "version: 'next-version'"));
  const own = await launchBrowser();
  let server = await serveSite();
  const port = server.server.address().port;
  try {
    const page = await openGame(own, server.url, { query: '?fixture=blocked' });
    await waitFirstFrame(page);
    const cacheNames = () => page.evaluate(async () => (await caches.keys()).filter((k) => k.startsWith('zezod-')));
    const first = await page.evaluate(() => window.zezodPage.version);
    await page.waitForFunction(async () => !!(await navigator.serviceWorker.ready).active && !!navigator.serviceWorker.controller,
      { timeout: 60000, polling: 200 });
    assert.deepEqual(await cacheNames(), ['zezod-' + first]);

    await server.close();
    server = await serveSite(port, next);
    await page.reload({ waitUntil: 'load' });
    await page.evaluate(async () => (await navigator.serviceWorker.getRegistration()).update());
    await page.waitForFunction(async () => {
      const names = (await caches.keys()).filter((k) => k.startsWith('zezod-'));
      return names.length === 1 && names[0] === 'zezod-next-version';
    }, { timeout: 60000, polling: 200 });
    await page.reload({ waitUntil: 'load' });
    await waitFirstFrame(page);
    assert.equal(await page.evaluate(() => window.zezodPage.version), 'next-version');
    await page.close();
  } finally {
    await own.close();
    await server.close().catch(() => {});
    rmSync(next, { recursive: true, force: true });
  }
});
