// End-to-end harness for the web page: a local static server, a real browser driven through
// puppeteer-core with real mouse and keyboard input, pixels read from screenshots of the canvas,
// and a recorder inside the page that notes each 30 ms tick and what each painted frame shows.
// The browser is Debian's Chromium, headless, over the DevTools protocol, or, where
// $VELTRAND_BROWSER is "firefox", Debian's Firefox ESR over WebDriver BiDi, with a window on a
// private Xvfb: headless, it has no WebGL here. Each is found where $VELTRAND_CHROMIUM or
// $VELTRAND_FIREFOX points, else on the PATH under its Debian names.
import assert from 'node:assert/strict';
import { execFileSync, spawn } from 'node:child_process';
import { createServer } from 'node:http';
import { accessSync, constants, readFileSync, readdirSync, statSync } from 'node:fs';
import { readFile } from 'node:fs/promises';
import { delimiter, extname, join, normalize } from 'node:path';
import { after, afterEach, before } from 'node:test';
import { createRequire } from 'node:module';
import { PNG } from 'pngjs';
import puppeteer from 'puppeteer-core';

export const webRoot = process.env.VELTRAND_WEB_ROOT;
// The scene as the tests expect it, from the file the C++ tests are made from too.
export const scene = JSON.parse(readFileSync(new URL('../scene.json', import.meta.url), 'utf8'));
export const { width, height, squareColumn, barColumn } = scene;

export const blue = [0, 0, 255];
export const yellow = [255, 255, 0];
export const green = [0, 255, 0];
export const red = [255, 0, 0];

export const types = {
  '.html': 'text/html',
  '.js': 'text/javascript',
  '.wasm': 'application/wasm',
  '.png': 'image/png',
  '.webmanifest': 'application/manifest+json',
};

// Serves the built page, or the folder given, from 127.0.0.1 on a free port; each response waits
// delayMs first. Each file goes with its type from servedAs, else from types; served lists each
// path and type sent. With holdAt, the page stops just before that text until release() is
// called, as over a slow network: holding resolves once the part before it is sent. With keptBy
// 'the page alone', the browser's own cache is told to keep nothing (Cache-Control: no-store).
export async function startServer({
  delayMs = 0,
  root = webRoot,
  servedAs = {},
  holdAt,
  keptBy = 'the browser too',
} = {}) {
  const served = [];
  let release;
  const released = new Promise((resolve) => (release = resolve));
  let reachedHold;
  const holding = new Promise((resolve) => (reachedHold = resolve));
  const server = createServer(async (request, response) => {
    const path = new URL(request.url, 'http://127.0.0.1').pathname;
    const file = normalize(join(root, path === '/' ? 'index.html' : path));
    await new Promise((resolve) => setTimeout(resolve, delayMs));
    let body;
    try {
      body = await readFile(file);
    } catch {
      response.writeHead(404);
      response.end();
      return;
    }
    const type = servedAs[extname(file)] ?? types[extname(file)] ?? 'application/octet-stream';
    response.writeHead(200, {
      'Content-Type': type,
      ...(keptBy === 'the page alone' ? { 'Cache-Control': 'no-store' } : {}),
    });
    served.push({ path, type });
    const heldFrom = holdAt === undefined || path !== '/' ? -1 : body.indexOf(holdAt);
    if (heldFrom >= 0) {
      response.write(body.subarray(0, heldFrom));
      reachedHold();
      await released;
    }
    response.end(body.subarray(Math.max(heldFrom, 0)));
  });
  await new Promise((resolve) => server.listen(0, '127.0.0.1', resolve));
  return {
    url: `http://127.0.0.1:${server.address().port}/`,
    served,
    holding,
    release,
    // The connections a browser keeps open go too: nothing answers any more.
    close: () => {
      server.close();
      server.closeAllConnections();
    },
  };
}

export const browserName = process.env.VELTRAND_BROWSER || 'chromium';

// Where each browser is looked for: the variable that may name its program, then its Debian
// names on the PATH.
export const browserPrograms = {
  chromium: { variable: 'VELTRAND_CHROMIUM', names: ['chromium'] },
  firefox: { variable: 'VELTRAND_FIREFOX', names: ['firefox-esr', 'firefox'] },
};

function isProgram(path) {
  try {
    accessSync(path, constants.X_OK);
    return statSync(path).isFile();
  } catch {
    return false;
  }
}

// The browser's program, from the environment given; else an error that says where it looked.
export function findBrowser(name, env = process.env) {
  const { variable, names } = browserPrograms[name];
  if (env[variable]) {
    if (isProgram(env[variable])) return env[variable];
    throw new Error(`no ${name}: $${variable} names ${env[variable]}, which is no program`);
  }
  const folders = (env.PATH ?? '').split(delimiter).filter(Boolean);
  for (const program of names) {
    for (const folder of folders) {
      if (isProgram(join(folder, program))) return join(folder, program);
    }
  }
  throw new Error(
    `no ${name}: $${variable} is not set, and no ${names.join(' or ')} in the PATH's ${folders.join(', ') || 'none'}`,
  );
}

// webgl: false launches the browser with WebGL turned off, javascript: false with JavaScript
// turned off; name is chromium or firefox.
export async function launchBrowser({ webgl = true, javascript = true, name = browserName } = {}) {
  if (name === 'firefox') return launchFirefox({ webgl, javascript });
  return puppeteer.launch({
    executablePath: findBrowser('chromium'),
    headless: true,
    defaultViewport: { width: 1024, height: 768 },
    args: [
      // Chromium's sandbox will not start as root; for any other user it stays on.
      ...(process.getuid?.() === 0 ? ['--no-sandbox'] : []),
      '--use-angle=swiftshader',
      '--enable-unsafe-swiftshader',
      '--disable-background-networking',
      '--disable-component-update',
      '--disable-sync',
      '--no-first-run',
      ...(webgl ? [] : ['--disable-webgl']),
      ...(javascript ? [] : ['--blink-settings=scriptEnabled=false']),
    ],
  });
}

// The browser's processes: its own and all that descend from it.
function processTree(browser) {
  const parents = new Map();
  for (const pid of readdirSync('/proc').filter((name) => /^\d+$/.test(name))) {
    try {
      const stat = readFileSync(`/proc/${pid}/stat`, 'utf8');
      parents.set(Number(pid), Number(stat.slice(stat.lastIndexOf(')') + 2).split(' ')[1]));
    } catch {
      // ended meanwhile
    }
  }
  const tree = new Set([browser.process().pid]);
  for (let grew = true; grew;) {
    grew = false;
    for (const [pid, parent] of parents) {
      if (!tree.has(pid) && tree.has(parent)) {
        tree.add(pid);
        grew = true;
      }
    }
  }
  return tree;
}

// How long each thread of the browser's processes has so far been ready to run but waited for a
// CPU (ms), from the kernel's schedstat, by process and thread.
export function threadWaits(browser) {
  const waits = new Map();
  for (const pid of processTree(browser)) {
    try {
      for (const thread of readdirSync(`/proc/${pid}/task`)) {
        const waitedNs = Number(
          readFileSync(`/proc/${pid}/task/${thread}/schedstat`, 'utf8').split(' ')[1],
        );
        waits.set(`${pid}/${thread}`, waitedNs / 1e6);
      }
    } catch {
      // ended meanwhile
    }
  }
  return waits;
}

// The CPU time that the browser's processes, all their threads, have used so far (s).
const clockTicksPerSecond = Number(execFileSync('getconf', ['CLK_TCK'], { encoding: 'utf8' }));
export function cpuSeconds(browser) {
  let ticks = 0;
  for (const pid of processTree(browser)) {
    try {
      const stat = readFileSync(`/proc/${pid}/stat`, 'utf8');
      const fields = stat.slice(stat.lastIndexOf(')') + 2).split(' ');
      ticks += Number(fields[11]) + Number(fields[12]); // user and system time
    } catch {
      // ended meanwhile
    }
  }
  return ticks / clockTicksPerSecond;
}

// The longest that any one thread of the browser waited for a CPU since those waits were read:
// the time a busy machine held the page back, which no check of its pace may count against it.
export function longestWaitSince(browser, earlier) {
  let longest = 0;
  for (const [thread, waited] of threadWaits(browser)) {
    longest = Math.max(longest, waited - (earlier.get(thread) ?? 0));
  }
  return longest;
}

// Firefox on an Xvfb of its own, which stops when the browser does.
async function launchFirefox({ webgl, javascript }) {
  const executablePath = findBrowser('firefox');
  const xvfb = spawn(
    'Xvfb',
    ['-displayfd', '3', '-screen', '0', '1280x1024x24', '-nolisten', 'tcp', '-noreset'],
    {
      stdio: ['ignore', 'ignore', 'ignore', 'pipe'],
    },
  );
  const display = await new Promise((resolve, reject) => {
    let number = '';
    xvfb.stdio[3].on('data', (data) => {
      number += data;
      if (number.includes('\n')) resolve(`:${number.trim()}`);
    });
    xvfb.once('exit', () => reject(new Error('Xvfb ended before it was ready')));
  });
  try {
    const browser = await puppeteer.launch({
      browser: 'firefox',
      executablePath,
      headless: false,
      defaultViewport: { width: 1024, height: 768 },
      extraPrefsFirefox: {
        'webgl.disabled': !webgl,
        'javascript.enabled': javascript,
        'network.disable-localhost-when-offline': true,
      },
      // For goOffline: the browser's own Work Offline is set in its chrome, not in a page.
      args: ['--remote-allow-system-access'],
      env: { ...process.env, DISPLAY: display },
    });
    browser.once('disconnected', () => xvfb.kill());
    return browser;
  } catch (error) {
    xvfb.kill();
    throw error;
  }
}

// Cuts the browser off the network with its own offline mode: in Chromium the DevTools protocol's,
// for the page and for each service worker (the page's own does not reach them); in Firefox its
// Work Offline, which holds for the whole browser.
export async function goOffline(page) {
  const browser = page.browser();
  if (browserName === 'firefox') {
    const tree = await browser.connection.send('browsingContext.getTree', {
      'moz:scope': 'chrome',
    });
    await browser.connection.send('script.evaluate', {
      expression: 'Services.io.offline = true',
      target: { context: tree.result.contexts[0].context },
      awaitPromise: false,
    });
    return;
  }
  await page.setOfflineMode(true);
  for (const worker of browser.targets().filter((target) => target.type() === 'service_worker')) {
    const session = await worker.createCDPSession();
    await session.send('Network.emulateNetworkConditions', {
      offline: true,
      latency: 0,
      downloadThroughput: -1,
      uploadThroughput: -1,
    });
  }
}

// Runs in the page before its scripts: counts the program's 30 ms ticks with the page's own
// clock, after each painted frame notes the tick count and the square's and the bar's column as
// the GL drawing buffer holds them, and notes each parameter the page asks WebGL for.
function installRecorder({ height, squareColumn, barColumn }) {
  const recorder = {
    ticks: [],
    frames: [],
    animationFrames: 0,
    lastCorner: null,
    parametersAsked: [],
  };
  window.veltrandRecorder = recorder;
  const getParameterOfPage = WebGLRenderingContext.prototype.getParameter;
  WebGLRenderingContext.prototype.getParameter = function (name) {
    recorder.parametersAsked.push(name);
    return getParameterOfPage.call(this, name);
  };
  const setTimeoutOfPage = window.setTimeout;
  window.setTimeout = (callback, delay, ...rest) =>
    setTimeoutOfPage(
      (...args) => {
        if (delay === 30) recorder.ticks.push(performance.now());
        return callback(...args);
      },
      delay,
      ...rest,
    );
  const column = (gl, x) => {
    const pixels = new Uint8Array(height * 4);
    gl.readPixels(x, 0, 1, height, gl.RGBA, gl.UNSIGNED_BYTE, pixels);
    let top = null;
    let colour = null;
    for (let y = 0; y < height && top === null; ++y) {
      const row = (height - 1 - y) * 4; // GL rows count from the bottom
      if (pixels[row] !== 0 || pixels[row + 1] !== 0 || pixels[row + 2] !== 255) {
        top = y;
        colour = [pixels[row], pixels[row + 1], pixels[row + 2]];
      }
    }
    return { top, colour };
  };
  const requestAnimationFrameOfPage = window.requestAnimationFrame.bind(window);
  window.requestAnimationFrame = (callback) =>
    requestAnimationFrameOfPage((time) => {
      callback(time);
      const gl = window.Module && window.Module.context;
      const corner = new Uint8Array(4);
      if (gl) gl.readPixels(10, 10, 1, 1, gl.RGBA, gl.UNSIGNED_BYTE, corner);
      recorder.animationFrames += 1;
      recorder.lastCorner = gl ? [...corner.slice(0, 3)] : null;
      // Only frames that the program painted: a frame it did not paint reads back cleared.
      if (gl && corner[2] === 255) {
        recorder.frames.push({
          ticks: recorder.ticks.length,
          square: column(gl, squareColumn),
          bar: column(gl, barColumn),
        });
      }
    });
}

// A phone held upright and turned sideways, as Chromium emulates them (Firefox takes the size
// and the pixel ratio alone).
export const phone = {
  width: 390,
  height: 844,
  deviceScaleFactor: 3,
  isMobile: true,
  hasTouch: true,
};
export const sideways = { ...phone, width: 844, height: 390, isLandscape: true };

// A fresh page showing the program: waits for its first painted frame, or, with painted: false,
// for the page's load alone. Collects what would show as errors in the console, and every
// address the page asked for. With whileHeld, from a server that holds the page's rest, runs
// that on the page once its controls are there, then lets the rest come.
export async function openPage(browser, url, { viewport = null, painted = true, whileHeld } = {}) {
  const page = await browser.newPage();
  const problems = [];
  const requests = [];
  page.on('console', (message) => {
    if (message.type() === 'error') problems.push(message.text());
  });
  page.on('pageerror', (error) => problems.push(String(error)));
  page.on('request', (request) => requests.push(request.url()));
  if (viewport) await page.setViewport(viewport);
  await page.evaluateOnNewDocument(installRecorder, scene);
  const loading = page.goto(url, { waitUntil: 'load' });
  if (whileHeld) {
    await whileHeld.server.holding;
    await page.waitForSelector('#controls button');
    await whileHeld.run(page);
    whileHeld.server.release();
  }
  await loading;
  if (painted) await waitForFirstFrame(page, problems);
  const canvas = await page.$('canvas');
  const box = await canvas.boundingBox();
  return { page, canvas, box, problems, requests };
}

// Waits for the program's first painted frame; when none comes, fails with what the page went
// through meanwhile, so that a page never shown, a program never started and one that drew
// nothing tell apart.
export async function waitForFirstFrame(page, problems) {
  try {
    await page.waitForFunction(() => window.veltrandRecorder.frames.length > 0, { timeout: 30000 });
  } catch (error) {
    const seen = await page.evaluate(() => ({
      ticks: window.veltrandRecorder.ticks.length,
      animationFrames: window.veltrandRecorder.animationFrames,
      lastCorner: window.veltrandRecorder.lastCorner,
      visibility: document.visibilityState,
      focused: document.hasFocus(),
      context: Boolean(window.Module && window.Module.context),
    }));
    throw new Error(`no painted frame in 30 s: ${JSON.stringify({ ...seen, problems })}`, {
      cause: error,
    });
  }
}

// The point of the page, in whole CSS pixels as input is sent, that shows a point of the
// picture, and the point of the picture that a point of the page maps onto.
export function onPage(view, x, y) {
  return {
    x: Math.round(view.box.x + (x * view.box.width) / width),
    y: Math.round(view.box.y + (y * view.box.height) / height),
  };
}
export function onPicture(view, point) {
  return {
    x: ((point.x - view.box.x) * width) / view.box.width,
    y: ((point.y - view.box.y) * height) / view.box.height,
  };
}

// The last painted frame as the recorder saw it: the square's and the bar's top and colour.
export async function lastFrame(view) {
  return view.page.evaluate(() => window.veltrandRecorder.frames.at(-1));
}

// One browser and one server for a file of tests, and a fresh page for each test, in that browser
// or in one the test brings, from that server or one the test brings: when each test is done,
// none of its pages may have shown an error in the console or asked a host other than its server.
//
// One browser runs at a time. With a second Firefox ESR 153 started beside the first, on Debian
// 13, the first one's next page often never loaded, its parent process busy in a loop, and each
// command to it timed out after: one suite in two failed so. A test that needs a browser of its
// own takes it from launchOwnBrowser, which closes the shared one; the next test that needs that
// starts it anew.
export function testPages() {
  let browser;
  let server;
  const views = [];
  const sharedBrowser = async () => (browser ??= await launchBrowser());
  before(async () => {
    server = await startServer();
  });
  // Each test's pages close as it ends: left open, every program before would go on drawing
  // beside the later tests, and take their CPU.
  afterEach(async () => {
    for (const view of views.splice(0)) {
      if (view.page.browser().connected && !view.page.isClosed()) await view.page.close();
      assert.deepEqual(view.problems, [], 'the console showed errors');
      // HACK: Firefox ESR 153: it opens each new tab on an empty data: address before the
      // page's own.
      const elsewhere = view.requests.filter(
        (url) => !url.startsWith(view.home) && url !== 'data:,',
      );
      assert.deepEqual(elsewhere, [], 'the page asked another host');
    }
  });
  after(async () => {
    await browser?.close();
    server?.close();
  });
  return {
    browser: sharedBrowser,
    async launchOwnBrowser(options) {
      await browser?.close();
      browser = null;
      return launchBrowser(options);
    },
    server: () => server,
    async freshPage(options = {}, url = server.url, inBrowser = undefined) {
      const opened = await openPage(inBrowser ?? (await sharedBrowser()), url, options);
      const view = { ...opened, home: url };
      views.push(view);
      return view;
    },
  };
}

// The canvas as the page shows it: a screenshot decoded into rows of [r, g, b]. Given a column,
// a screenshot of that column alone, whose picture reads nowhere else: it takes the browser a
// third of the CPU of the whole canvas, and decodes in a tenth of the time.
export async function screenshot(view, column) {
  if (column === undefined) return pictureFromPng(await view.canvas.screenshot({ type: 'png' }));
  const { box } = view;
  const strip = pictureFromPng(
    await view.page.screenshot({
      type: 'png',
      clip: { x: box.x + column, y: box.y, width: 1, height: box.height },
    }),
  );
  if (strip.width !== 1 || strip.height !== Math.round(box.height))
    throw new Error(`the shot of column ${column} is ${strip.width} by ${strip.height}`);
  return {
    width: Math.round(box.width),
    height: strip.height,
    at(x, y) {
      if (x !== column) throw new Error(`a shot of column ${column} read at column ${x}`);
      return strip.at(0, y);
    },
  };
}

// A PNG file's bytes decoded into rows of [r, g, b].
export function pictureFromPng(bytes) {
  const png = PNG.sync.read(bytes);
  return {
    width: png.width,
    height: png.height,
    at(x, y) {
      const i = (y * png.width + x) * 4;
      return [png.data[i], png.data[i + 1], png.data[i + 2]];
    },
  };
}

// The first run of rows that are not blue in one column of a picture.
export function span(picture, x) {
  let y = 0;
  while (y < picture.height && same(picture.at(x, y), blue)) ++y;
  if (y === picture.height) return null;
  const colour = picture.at(x, y);
  let bottom = y;
  while (bottom + 1 < picture.height && same(picture.at(x, bottom + 1), colour)) ++bottom;
  return { top: y, bottom, colour };
}

export function same(a, b) {
  return a[0] === b[0] && a[1] === b[1] && a[2] === b[2];
}

// Every pixel that is not the square or the bar must be blue; the square and the bar are flat.
// The first five that differ.
export function differencesFromScene(picture, squareTop, squareColour = yellow) {
  const differences = [];
  for (let y = 0; y < picture.height; ++y) {
    for (let x = 0; x < picture.width; ++x) {
      const inSquare =
        x >= scene.square.left &&
        x < scene.square.left + scene.square.size &&
        y >= squareTop &&
        y < squareTop + scene.square.size;
      const inBar =
        x >= scene.bar.left && x < scene.bar.left + scene.bar.width && y < scene.bar.height;
      const expected = inSquare ? squareColour : inBar ? red : blue;
      if (!same(picture.at(x, y), expected))
        differences.push(`(${x}, ${y}) is ${picture.at(x, y)}`);
    }
  }
  return differences.slice(0, 5);
}

// What axe-core finds wrong with the page as it stands, by the WCAG rules and its own best
// practices: one line for each rule broken, with the elements that break it.
const axeSource = readFileSync(
  createRequire(import.meta.url).resolve('axe-core/axe.min.js'),
  'utf8',
);
export async function accessibilityViolations(page) {
  await page.evaluate(axeSource);
  const violations = await page.evaluate(async () => (await window.axe.run()).violations);
  return violations.map(
    (violation) =>
      `${violation.id}: ${violation.help} (${violation.nodes.map((node) => node.target).join(', ')})`,
  );
}

// Real pointer input at canvas coordinates, which may lie outside the canvas.
export async function moveTo(view, x, y, steps = 1) {
  await view.page.mouse.move(view.box.x + x, view.box.y + y, { steps });
}

export async function press(view, button = 'left') {
  await view.page.mouse.down({ button });
}

export async function release(view, button = 'left') {
  await view.page.mouse.up({ button });
}

// Reads again until the check holds for what it read; throws with the last reading's account.
async function pollFor(read, check, what, timeoutMs) {
  const deadline = Date.now() + timeoutMs;
  for (;;) {
    const seen = await read();
    const result = check(seen);
    if (result === true) return seen;
    if (Date.now() > deadline)
      throw new Error(`${what} did not show within ${timeoutMs} ms: ${result}`);
    await new Promise((resolve) => setTimeout(resolve, 20));
  }
}

// What holds the focus (a colour button by its key, else by its id or tag), and whether it
// shows the focus ring, as an outline or a shadow round it.
export function focusOf(page) {
  return page.evaluate(() => {
    const element = document.activeElement;
    const style = getComputedStyle(element);
    const outline = style.outlineStyle !== 'none' && parseFloat(style.outlineWidth) > 0;
    const ring = element === document.body || outline || style.boxShadow !== 'none';
    return { what: element.dataset.key ?? element.id ?? element.tagName, ring };
  });
}

// Polls the canvas until the check holds for a screenshot.
export function waitForPicture(view, check, what, timeoutMs = 5000) {
  return pollFor(() => screenshot(view), check, what, timeoutMs);
}

// The same for a check that reads one column alone, from screenshots of that column.
export function waitForColumn(view, column, check, what, timeoutMs = 5000) {
  return pollFor(() => screenshot(view, column), check, what, timeoutMs);
}

// Polls the recorder until the check holds for the last painted frame.
export function waitForFrame(view, check, what, timeoutMs = 5000) {
  return pollFor(() => lastFrame(view), check, what, timeoutMs);
}

// Whether the bar column shows the red bar with its top edge at that height, as much of it as
// lies inside the canvas, or nothing when none of it does; else what it shows.
export function barAt(picture, top) {
  const seen = span(picture, barColumn);
  const visibleTop = Math.max(top, 0);
  const visibleBottom = Math.min(top + scene.bar.height - 1, height - 1);
  if (visibleTop > visibleBottom)
    return seen === null || `the bar shows at rows ${seen.top}..${seen.bottom}`;
  if (seen && seen.top === visibleTop && seen.bottom === visibleBottom && same(seen.colour, red))
    return true;
  return seen
    ? `the bar shows at rows ${seen.top}..${seen.bottom} in ${seen.colour}`
    : 'no bar shows';
}

export async function recorded(view) {
  return view.page.evaluate(() => ({
    ticks: window.veltrandRecorder.ticks,
    frames: window.veltrandRecorder.frames,
  }));
}

// The fall speed over the frames painted in the next duration: the distance the square's top
// moved divided by the ticks that ran meanwhile, over the longest stretch without a wrap.
export async function speedOver(view, durationMs) {
  const start = (await recorded(view)).frames.length;
  await new Promise((resolve) => setTimeout(resolve, durationMs));
  const frames = (await recorded(view)).frames
    .slice(start)
    .filter((frame) => frame.square.top !== null);
  let best = null;
  let first = 0;
  for (let i = 1; i <= frames.length; ++i) {
    const wrapped =
      i < frames.length && Math.abs(frames[i].square.top - frames[i - 1].square.top) > 100;
    if (i === frames.length || wrapped) {
      const ticks = frames[i - 1].ticks - frames[first].ticks;
      if (ticks > 0 && (best === null || ticks > best.ticks)) {
        best = { ticks, distance: frames[i - 1].square.top - frames[first].square.top };
      }
      first = i;
    }
  }
  return best === null ? 0 : best.distance / best.ticks;
}
