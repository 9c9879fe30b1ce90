// Shared set-up of the browser tests and benchmarks: Debian's Chromium, headless, WebGL 2
// through SwiftShader, a fresh profile per browser, and the web build served from
// build-web/site on a free local port.
import { mkdtempSync, rmSync, existsSync } from 'node:fs';
import os from 'node:os';
import path from 'node:path';
import { fileURLToPath } from 'node:url';
import puppeteer from 'puppeteer-core';
import { startServer } from '../serve.mjs';

const here = path.dirname(fileURLToPath(import.meta.url));
export const SITE = process.env.ZEZOD_WEB_SITE || path.resolve(here, '../../build-web/site');

export const PHONES = {
  small: { width: 360, height: 640, deviceScaleFactor: 2, isMobile: true, hasTouch: true },
  large: { width: 412, height: 915, deviceScaleFactor: 3, isMobile: true, hasTouch: true },
};

function chromiumPath() {
  for (const p of [process.env.CHROMIUM, '/usr/bin/chromium', '/usr/bin/chromium-browser']) {
    if (p && existsSync(p)) return p;
  }
  throw new Error('Chromium was not found (apt-get install chromium)');
}

export async function launchBrowser() {
  const profile = mkdtempSync(path.join(os.tmpdir(), 'zezod-chromium-'));
  const args = [
    '--headless=new',
    // WebGL 2 on the CPU: no GPU on the test machines.
    '--use-angle=swiftshader',
    '--enable-unsafe-swiftshader',
    '--ignore-gpu-blocklist',
    '--disable-background-networking',
    '--disable-component-update',
    '--disable-sync',
    '--no-first-run',
    '--no-default-browser-check',
    // The game keeps running when puppeteer's tab is not in front (it tests its own pause).
    '--disable-background-timer-throttling',
    '--disable-renderer-backgrounding',
    '--disable-backgrounding-occluded-windows',
    // Headless Chromium lets pages play sound unasked; a phone does not. Keep the phone's rule,
    // so the first-touch unlock is tested as it really happens.
    '--autoplay-policy=document-user-activation-required',
    `--user-data-dir=${profile}`,
  ];
  // Chromium refuses its sandbox as root; anywhere else it keeps it.
  if (process.getuid && process.getuid() === 0) args.push('--no-sandbox');
  const browser = await puppeteer.launch({
    executablePath: chromiumPath(),
    headless: true,
    args,
    userDataDir: profile,
    protocolTimeout: 120000,
  });
  browser.on('disconnected', () => {
    try {
      rmSync(profile, { recursive: true, force: true, maxRetries: 5, retryDelay: 200 });
    } catch {
      /* Chromium may still be writing its profile as it exits; the folder is in tmp */
    }
  });
  return browser;
}

export async function serveSite(port = 0, dir = SITE) {
  if (!existsSync(path.join(dir, 'zezod.wasm'))) {
    throw new Error(`no web build in ${dir} (scripts/web-build makes it)`);
  }
  const server = await startServer({ dir, port, host: '127.0.0.1' });
  const url = `http://127.0.0.1:${server.address().port}/`;
  return {
    server,
    url,
    // Open keep-alive connections go too: a stopped server answers nothing.
    close: () => new Promise((r) => {
      server.close(() => r());
      server.closeAllConnections();
    }),
  };
}

// Opens the game in a phone-shaped tab and collects the console. The trace lines (JSON with
// "ev") are parsed into page.trace. beforeLoad(page) runs before the page loads (to intercept
// its requests, say).
export async function openGame(browser, url, { phone = PHONES.small, query = '', beforeLoad = null } = {}) {
  const page = await browser.newPage();
  await page.setViewport(phone);
  if (beforeLoad) await beforeLoad(page);
  page.trace = [];
  page.consoleLines = [];
  page.on('console', (msg) => {
    const text = msg.text();
    page.consoleLines.push(text);
    if (text.startsWith('{') && text.includes('"ev"')) {
      try {
        page.trace.push(JSON.parse(text));
      } catch {
        /* not a trace line */
      }
    }
  });
  page.on('pageerror', (e) => page.consoleLines.push('pageerror: ' + e.message));
  await page.goto(url + query, { waitUntil: 'load' });
  return page;
}

// Runs fn(...args) in the page like page.evaluate, but without the user activation that
// puppeteer's evaluate grants: the page must stay as untouched as a phone's until a test
// touches it (sound stays locked until then).
export async function peek(page, fn, ...args) {
  const cdp = page.cdp || (page.cdp = await page.createCDPSession());
  const { result, exceptionDetails } = await cdp.send('Runtime.evaluate', {
    expression: `(${fn})(...${JSON.stringify(args)})`,
    awaitPromise: true,
    returnByValue: true,
    userGesture: false,
  });
  if (exceptionDetails) throw new Error('in the page: ' + (exceptionDetails.exception?.description || exceptionDetails.text));
  return result.value;
}

async function until(page, fn, arg, timeout, what) {
  const startedAt = Date.now();
  for (;;) {
    if (await peek(page, fn, arg)) return;
    if (Date.now() - startedAt > timeout) throw new Error(`timed out waiting for ${what}`);
    await new Promise((r) => setTimeout(r, 50));
  }
}

export async function waitFirstFrame(page, timeout = 90000) {
  await until(page, () => !!window.zezodPage && (window.zezodPage.firstFrameMs !== null || !!window.zezodPage.failed),
    null, timeout, 'the first frame');
  const failed = await peek(page, () => window.zezodPage.failed);
  if (failed) throw new Error('the page failed: ' + failed);
}

// Waits until the game has run n more frames.
export async function waitFrames(page, n) {
  const start = await peek(page, () => window.zezodPage.frames);
  await until(page, (t) => window.zezodPage.frames >= t, start + n, 60000, `${n} frames`);
}

export async function waitForEvent(page, predicate, timeout = 30000) {
  const startedAt = Date.now();
  for (;;) {
    const hit = page.trace.find(predicate);
    if (hit) return hit;
    if (Date.now() - startedAt > timeout) {
      throw new Error('no such trace event; last events: ' + JSON.stringify(page.trace.slice(-8).map((e) => e.ev)));
    }
    await new Promise((r) => setTimeout(r, 50));
  }
}
