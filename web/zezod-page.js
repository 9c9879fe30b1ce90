// The page around the game: checks for WebGL 2, downloads the bundle with a progress bar
// (what the first frame needs first, the level map's pictures after it),
// mounts the saved progress (IndexedDB), turns URL parameters into the game's command line,
// unlocks sound on the first touch, pauses in a hidden tab and registers the service worker.
// The game calls back through Module.zezod* (see engine/platform/web/WebPlatform.cpp).
'use strict';

(function () {
  const bundle = self.ZEZOD_BUNDLE || { version: 'dev', files: {} };
  const overlay = document.getElementById('overlay');
  const bar = document.querySelector('#bar > div');
  const statusLine = document.getElementById('status');
  const canvas = document.getElementById('canvas');
  const DATA_DIR = '/zezod-data';

  const page = (self.zezodPage = {
    version: bundle.version,
    firstFrameMs: null,
    // When the loading steps ended (performance.now() ms): the first data packages downloaded,
    // the program compiled, both done, zezod.js loaded, the data written into the file system,
    // the runtime ready (instantiated, data written, progress loaded), main done.
    timings: {},
    frames: 0,
    audioContexts: [],
    audioUnlocked: false,
    failed: null,
    persisted: 0,
    // The late data packages written so far, by name.
    latePackages: [],
  });
  let firstFrameShown;
  const shown = new Promise((resolve) => {
    firstFrameShown = resolve;
  });

  function fail(text) {
    page.failed = text;
    console.error('zezod: ' + text);
    document.getElementById('message-text').textContent = text;
    overlay.classList.remove('hidden');
    overlay.classList.add('failed');
  }

  // Makes the game's WebGL 2 context on the game's canvas, with the attributes the game asks for
  // (emscripten's getContext then gets this same context), and names the GPU behind it (the
  // unmasked name where the browser tells it); null without WebGL 2. Making a context is slow
  // on a software WebGL (a tenth of a second and more), so it is done while the bundle downloads.
  function makeWebGl2Context() {
    try {
      const gl = canvas.getContext('webgl2', {
        alpha: false, depth: true, stencil: false, antialias: false,
        premultipliedAlpha: true, preserveDrawingBuffer: false,
      });
      if (!gl) return null;
      const info = gl.getExtension('WEBGL_debug_renderer_info');
      const name = String(gl.getParameter(info ? info.UNMASKED_RENDERER_WEBGL : gl.RENDERER) || '');
      return { name };
    } catch (e) {
      return null;
    }
  }

  // The game is built with WebAssembly's exception handling: a module of one function with a
  // try ... catch_all block validates where the browser has it.
  function hasWasmExceptions() {
    const probe = new Uint8Array([0, 97, 115, 109, 1, 0, 0, 0, 1, 4, 1, 96, 0, 0, 3, 2, 1, 0, 10, 8, 1, 6, 0, 6, 64, 25, 11, 11]);
    try {
      return typeof WebAssembly === 'object' && WebAssembly.validate(probe);
    } catch (e) {
      return false;
    }
  }

  // A software WebGL (the game says which) fills every pixel on the CPU: its canvas keeps to
  // this many drawing-buffer pixels, about a 360 x 640 screen at one pixel per CSS pixel, never
  // fewer than one pixel per CSS pixel. A GPU draws at the device pixel ratio (crisp on phones).
  // ?pixel-budget=N sets the budget for any GPU; 0 draws at the device pixel ratio.
  const SOFTWARE_PIXEL_BUDGET = 360 * 640;
  const pixelBudgetParam = (() => {
    const v = new URLSearchParams(location.search).get('pixel-budget');
    if (v === null) return null;
    if (!/^\d{1,9}$/.test(v)) {
      console.warn(`zezod: ?pixel-budget=${v} is not a whole number; ignored`);
      return null;
    }
    return Number(v);
  })();
  function pixelRatio() {
    const dpr = devicePixelRatio || 1;
    const budget = pixelBudgetParam !== null ? pixelBudgetParam : Module.zezodSoftwareRenderer ? SOFTWARE_PIXEL_BUDGET : 0;
    if (budget <= 0) return dpr;
    const cssPixels = Math.max(1, innerWidth * innerHeight);
    return Math.max(1, Math.min(dpr, Math.sqrt(budget / cssPixels)));
  }

  // URL parameters mirror the command line flags.
  function argumentsFromUrl() {
    const q = new URLSearchParams(location.search);
    const args = ['--width', String(Math.max(160, innerWidth | 0)), '--height', String(Math.max(160, innerHeight | 0))];
    const numeric = (name) => {
      const v = q.get(name);
      if (v === null) return null;
      if (!/^\d{1,9}$/.test(v)) {
        console.warn(`zezod: ?${name}=${v} is not a whole number; ignored`);
        return null;
      }
      return v;
    };
    const flag = (name) => ['1', 'true', 'yes', ''].includes((q.get(name) || 'x').toLowerCase());
    const level = numeric('level');
    if (level !== null) args.push('--level', level);
    // The browser tests' tiny levels, shipped in the bundle under /fixtures.
    const fixture = q.get('fixture');
    if (fixture !== null) {
      if (/^[a-z0-9-]{1,40}$/.test(fixture)) args.push('--level', `/fixtures/levels/${fixture}.json`);
      else console.warn(`zezod: ?fixture=${fixture} is not a fixture name; ignored`);
    }
    const seed = numeric('seed');
    if (seed !== null) args.push('--seed', seed);
    const msaa = numeric('msaa');
    if (msaa !== null) args.push('--msaa', msaa);
    if (q.has('autoplay') && flag('autoplay')) args.push('--autoplay');
    if (q.has('reset-progress') && flag('reset-progress')) args.push('--reset-progress');
    if (q.has('trace') && flag('trace')) args.push('--trace', '/dev/stdout');
    return args;
  }

  // Starts the download of one file of the bundle (this version's).
  async function fetchFile(name) {
    let response;
    try {
      response = await fetch(name + '?v=' + encodeURIComponent(bundle.version));
    } catch (e) {
      throw new Error(`${name} could not be downloaded (${e.message || 'no connection'})`);
    }
    if (!response.ok) throw new Error(`${name} could not be downloaded (HTTP ${response.status})`);
    return response;
  }

  // Reads a download to its end, reporting bytes as they arrive; keeps them unless told not to.
  async function readBody(name, response, onBytes, keep = true) {
    if (!response.body || !response.body.getReader) {
      const buf = await response.arrayBuffer();
      onBytes(buf.byteLength);
      return buf;
    }
    const reader = response.body.getReader();
    const chunks = [];
    let got = 0;
    for (;;) {
      let part;
      try {
        part = await reader.read();
      } catch (e) {
        throw new Error(`${name} could not be downloaded (${e.message || 'the connection broke'})`);
      }
      const { done, value } = part;
      if (done) break;
      if (keep) chunks.push(value);
      got += value.byteLength;
      onBytes(value.byteLength);
    }
    if (!keep) return null;
    const out = new Uint8Array(got);
    let at = 0;
    for (const c of chunks) {
      out.set(c, at);
      at += c.byteLength;
    }
    return out.buffer;
  }

  // Downloads the program and compiles it as its bytes arrive where the browser can (the
  // server must call it application/wasm); the loading bar counts the bytes either way.
  async function compileProgram(onBytes) {
    const response = await fetchFile('zezod.wasm');
    const type = (response.headers.get('Content-Type') || '').split(';')[0].trim();
    if (typeof WebAssembly.compileStreaming === 'function' && type === 'application/wasm' && response.body) {
      const counted = readBody('zezod.wasm', response.clone(), onBytes, false);
      const [module] = await Promise.all([WebAssembly.compileStreaming(response), counted]);
      return module;
    }
    return WebAssembly.compile(await readBody('zezod.wasm', response, onBytes));
  }

  // Downloads one data package; its bytes as an ArrayBuffer.
  async function downloadPackage(pkg, onBytes) {
    const bytes = await readBody(pkg.name, await fetchFile(pkg.name), onBytes);
    if (bytes.byteLength !== pkg.size) {
      throw new Error(`${pkg.name} came incomplete (${bytes.byteLength} of ${pkg.size} bytes)`);
    }
    return bytes;
  }

  // Writes a data package's files into the program's file system (emscripten's in-memory one).
  // Each file is made in its folder directly and keeps the package's bytes (no copy): the path
  // API would walk every path from the root again, a few tens of milliseconds for the levels.
  const REGULAR_FILE = 0o100666;
  function writePackage(pkg, bytes) {
    const FS = Module.FS;
    const all = new Uint8Array(bytes);
    const folders = new Map();
    for (const [file, start, end] of pkg.files) {
      const cut = file.lastIndexOf('/');
      const dir = file.slice(0, cut) || '/';
      let folder = folders.get(dir);
      if (!folder) {
        FS.mkdirTree(dir);
        folder = FS.lookupPath(dir).node;
        folders.set(dir, folder);
      }
      const node = folder.node_ops.mknod(folder, file.slice(cut + 1), REGULAR_FILE, 0);
      node.contents = all.subarray(start, end);
      node.usedBytes = end - start;
    }
  }

  function formatMb(bytes) {
    return (bytes / 1048576).toFixed(1) + ' MB';
  }

  // Phones keep sound off until a gesture: every audio context the game makes is tracked
  // and resumed on the first touch, click or key.
  function trackAudioContexts() {
    const Base = self.AudioContext || self.webkitAudioContext;
    if (!Base) return;
    // Making an audio context takes a while too: the first one is made now, while the bundle
    // downloads, and handed to the game when it asks for one without options.
    let early = null;
    try {
      early = new Base();
    } catch (e) {
      early = null;
    }
    const Tracked = function (...args) {
      let ctx;
      if (early && args.length === 0) {
        ctx = early;
        early = null;
      } else {
        ctx = new Base(...args);
      }
      page.audioContexts.push(ctx);
      if (page.audioUnlocked && !document.hidden) ctx.resume();
      return ctx;
    };
    Tracked.prototype = Base.prototype;
    self.AudioContext = Tracked;
    if (self.webkitAudioContext) self.webkitAudioContext = Tracked;
    const unlock = () => {
      page.audioUnlocked = true;
      for (const ctx of page.audioContexts) if (ctx.state !== 'running') ctx.resume();
    };
    for (const type of ['pointerdown', 'touchstart', 'touchend', 'mousedown', 'keydown']) {
      addEventListener(type, unlock, { capture: true, passive: true });
    }
  }

  function readInsets() {
    const s = getComputedStyle(document.getElementById('insets'));
    return [s.paddingLeft, s.paddingTop, s.paddingRight, s.paddingBottom].map((v) => parseFloat(v) || 0);
  }

  // The game lays its UI out in drawable pixels: CSS pixels times the canvas's pixel ratio.
  function feedInsets() {
    if (!Module._zezod_web_set_insets) return;
    const scale = canvas.clientWidth > 0 ? canvas.width / canvas.clientWidth : pixelRatio();
    Module._zezod_web_set_insets(...readInsets().map((v) => v * scale));
  }

  function onVisibility() {
    const hidden = document.hidden;
    if (Module._zezod_web_set_paused) Module._zezod_web_set_paused(hidden ? 1 : 0);
    for (const ctx of page.audioContexts) {
      if (hidden) ctx.suspend();
      else if (page.audioUnlocked) ctx.resume();
    }
  }

  // Copies the saved-progress folder to IndexedDB; a save that comes while a copy runs is
  // copied once that one ends.
  let persisting = false;
  let persistAgain = false;
  page.persistPending = () => persisting || persistAgain;
  function persist() {
    if (persisting) {
      persistAgain = true;
      return;
    }
    persisting = true;
    Module.FS.syncfs(false, (err) => {
      persisting = false;
      if (err) console.error('zezod: the progress could not be saved in this browser: ' + err);
      else page.persisted++;
      if (persistAgain) {
        persistAgain = false;
        persist();
      }
    });
  }

  // Opening the progress database takes a while (more so the first time, when the browser makes
  // it): it opens while the bundle downloads, laid out as emscripten's IDBFS lays it out (one
  // store with a timestamp index), and IDBFS takes it over; null where it cannot be opened here
  // (IDBFS then tries itself and says what is wrong). It also tells whether anything was ever
  // saved: a first visit has nothing to read back.
  const PROGRESS_DB = { version: 21, store: 'FILE_DATA' };
  const progressDb = new Promise((resolve) => {
    let request;
    try {
      request = self.indexedDB && indexedDB.open(DATA_DIR, PROGRESS_DB.version);
    } catch (e) {
      request = null;
    }
    if (!request) {
      resolve(null);
      return;
    }
    request.onupgradeneeded = (e) => {
      const db = e.target.result;
      const store = db.objectStoreNames.contains(PROGRESS_DB.store)
        ? e.target.transaction.objectStore(PROGRESS_DB.store) : db.createObjectStore(PROGRESS_DB.store);
      if (!store.indexNames.contains('timestamp')) store.createIndex('timestamp', 'timestamp', { unique: false });
    };
    request.onsuccess = () => {
      const db = request.result;
      try {
        const count = db.transaction(PROGRESS_DB.store, 'readonly').objectStore(PROGRESS_DB.store).count();
        count.onsuccess = () => resolve({ db, empty: count.result === 0 });
        count.onerror = (e) => {
          e.preventDefault();
          resolve({ db, empty: false });
        };
      } catch (e) {
        resolve({ db, empty: false });
      }
    };
    request.onerror = (e) => {
      e.preventDefault();
      resolve(null);
    };
    request.onblocked = () => resolve(null);
  });

  function mountProgress() {
    const FS = Module.FS;
    FS.mkdir(DATA_DIR);
    const IDBFS = FS.filesystems && FS.filesystems.IDBFS;
    if (!IDBFS || !self.indexedDB) {
      console.warn('zezod: this browser cannot keep progress (no IndexedDB); it lasts until the page closes');
      return;
    }
    FS.mount(IDBFS, {}, DATA_DIR);
    Module.addRunDependency('zezod-progress');
    progressDb.then((opened) => {
      let taken = false;
      if (opened && IDBFS.dbs && !IDBFS.dbs[DATA_DIR] && IDBFS.DB_VERSION === PROGRESS_DB.version &&
        IDBFS.DB_STORE_NAME === PROGRESS_DB.store) {
        IDBFS.dbs[DATA_DIR] = opened.db;
        taken = true;
      } else if (opened) {
        opened.db.close();
      }
      if (taken && opened.empty) {
        Module.removeRunDependency('zezod-progress');
        return;
      }
      FS.syncfs(true, (err) => {
        if (err) console.warn('zezod: the saved progress could not be read; starting fresh (' + err + ')');
        Module.removeRunDependency('zezod-progress');
      });
    });
  }

  const Module = (self.Module = {
    canvas,
    arguments: argumentsFromUrl(),
    preRun: [mountProgress, writeFirstPackages],
    postRun: [() => {
      page.timings.mainDone = performance.now();
    }],
    print: (text) => console.log(text),
    printErr: (text) => console.warn(text),
    locateFile: (path) => path + '?v=' + encodeURIComponent(bundle.version),
    onAbort: (what) => fail('The game stopped with an error (' + what + '). Reload the page to start again.'),
    zezodPersist: persist,
    zezodPixelRatio: pixelRatio,
    zezodFailed: fail,
    zezodVibrate: (ms) => {
      if (navigator.vibrate) {
        try {
          navigator.vibrate(ms);
        } catch (e) {
          /* a browser may refuse before the first touch */
        }
      }
    },
    zezodFramePresented: (frame, stepMs) => {
      page.frames = frame;
      page.stepMs = stepMs;
      page.stepMsTotal = (page.stepMsTotal || 0) + stepMs;
      if (page.firstFrameMs === null) {
        page.firstFrameMs = performance.now();
        overlay.classList.add('hidden');
        feedInsets();
        // The late packages are written in a task of their own, after the browser has shown
        // this frame.
        setTimeout(firstFrameShown, 0);
        dispatchEvent(new CustomEvent('zezod-first-frame'));
      }
    },
    // The game asks once its window has sized the canvas, before it lays out the first scene.
    zezodFeedInsets: feedInsets,
    // The folders of the late packages not written yet, one a line: the game knows that their
    // files are still coming (asked once as main starts).
    zezodPendingFolders: () => [...latePending].join('\n'),
    onRuntimeInitialized: () => {
      page.timings.runtimeReady = performance.now();
      onVisibility();
    },
  });

  // The first frame waits for the program and the packages that are not late; the late ones
  // (the level map's pictures, the sounds) are fetched once those are here and written into the
  // program's file system after the first frame, and the game is told as each arrives.
  const packages = bundle.packages || [];
  const firstPackages = packages.filter((p) => !p.late);
  const latePackages = packages.filter((p) => p.late);
  let firstData = null;

  function writeFirstPackages() {
    Module.addRunDependency('zezod-data');
    firstData.then((list) => {
      const writing = performance.now();
      list.forEach((bytes, i) => writePackage(firstPackages[i], bytes));
      page.timings.dataWritten = performance.now();
      page.writeMs = page.timings.dataWritten - writing;
      Module.removeRunDependency('zezod-data');
    }, () => {}); // the failure is shown by start()
  }

  const foldersOf = (pkg) => new Set(pkg.files.map(([file]) => file.slice(0, file.lastIndexOf('/'))));
  const latePending = new Set(latePackages.flatMap((p) => [...foldersOf(p)]));

  function fetchLatePackages() {
    const settled = latePackages.map((pkg) =>
      Promise.all([downloadPackage(pkg, () => {}), shown])
        .then(([bytes]) => {
          writePackage(pkg, bytes);
          page.latePackages.push(pkg.name);
        })
        .catch((e) => console.warn(`zezod: ${(e && e.message) || e}; the game goes on without it`))
        .finally(() => {
          // Written or not, the files are no longer coming: the game reads them now or names
          // them as missing, as it would any missing file.
          for (const folder of foldersOf(pkg)) {
            latePending.delete(folder);
            callWithText('_zezod_web_content_arrived', folder);
          }
        }));
    Promise.all([shown, ...settled]).then(() => pageLoaded());
  }

  // Calls the game's exported function with one string.
  function callWithText(name, text) {
    const fn = Module[name];
    if (!fn) return;
    const bytes = new TextEncoder().encode(text + '\0');
    const at = Module._malloc(bytes.length);
    try {
      Module.HEAPU8.set(bytes, at);
      fn(at);
    } finally {
      Module._free(at);
    }
  }

  async function start() {
    if (!hasWasmExceptions()) {
      fail('Zezod needs a newer browser (WebAssembly with exception handling: Chrome 95, Firefox 100, ' +
        'Safari 15.2 or later).');
      return;
    }
    const total = (bundle.files['zezod.wasm'] || 0) + firstPackages.reduce((n, p) => n + p.size, 0);
    let done = 0;
    const progress = (n) => {
      done += n;
      if (total > 0 && !page.failed) {
        bar.style.width = Math.min(100, (100 * done) / total).toFixed(1) + '%';
        statusLine.textContent = `Loading… ${formatMb(done)} / ${formatMb(total)}`;
      }
    };
    // Everything downloads at once: the program compiles while it arrives, zezod.js starts the
    // runtime as soon as it is here, and the packages are written as soon as the runtime is up.
    const compiled = compileProgram(progress).then((module) => {
      page.timings.programCompiled = performance.now();
      return module;
    });
    firstData = Promise.all(firstPackages.map((p) => downloadPackage(p, progress))).then((list) => {
      page.timings.packagesDownloaded = performance.now();
      return list;
    });
    const downloads = Promise.all([compiled, firstData]);
    downloads.catch(() => {}); // answered below, after the checks

    const gpu = makeWebGl2Context();
    if (!gpu) {
      fail('Zezod needs WebGL 2, which this browser does not offer or has switched off. ' +
        'Try a current Chrome, Firefox or Safari, or switch on hardware acceleration.');
      return;
    }
    Module.zezodGpuName = gpu.name;
    page.gpu = gpu.name;
    Module.instantiateWasm = (imports, receive) => {
      compiled
        .then((module) => WebAssembly.instantiate(module, imports))
        .then((instance) => receive(instance), (e) => {
          const text = String((e && e.message) || e);
          fail(/download|incomplete/.test(text) ? text + '. Check the connection and try again.'
            : 'The game could not start in this browser (' + text + ').');
        });
      return {};
    };
    const script = document.createElement('script');
    script.src = 'zezod.js?v=' + encodeURIComponent(bundle.version);
    script.onload = () => {
      page.timings.scriptLoaded = performance.now();
    };
    script.onerror = () => fail('zezod.js could not be downloaded. Check the connection and try again.');
    document.body.appendChild(script);

    trackAudioContexts();
    document.addEventListener('visibilitychange', onVisibility);
    // After a resize or a turn SDL sizes the canvas anew within a frame; the insets follow.
    addEventListener('resize', () => requestAnimationFrame(feedInsets));
    // Keep the page still: no pinch zoom, no double-tap zoom, no pull-to-refresh.
    for (const type of ['gesturestart', 'dblclick']) addEventListener(type, (e) => e.preventDefault());
    document.addEventListener('touchmove', (e) => e.preventDefault(), { passive: false });

    try {
      await downloads;
    } catch (e) {
      fail(e.message + '. Check the connection and try again.');
      return;
    }
    page.timings.downloaded = performance.now();
    if (!page.failed) statusLine.textContent = 'Starting…';
    fetchLatePackages();
  }

  // The service worker downloads the whole bundle into its cache as it installs. It waits for
  // the page to say that it has its own downloads (the late packages too), so the two do not
  // share the connection before the first frame; a worker that installs later (a new version)
  // hears it as it starts installing.
  let pageLoaded;
  const loaded = new Promise((resolve) => {
    pageLoaded = resolve;
  });
  function registerServiceWorker() {
    if (!('serviceWorker' in navigator) || location.protocol === 'file:') return;
    navigator.serviceWorker.register('sw.js').then((registration) => {
      const tell = () => loaded.then(() => registration.installing && registration.installing.postMessage('zezod-loaded'));
      tell();
      registration.addEventListener('updatefound', tell);
    }, (e) => console.warn('zezod: no offline play (' + e.message + ')'));
  }

  registerServiceWorker();
  start();
})();
