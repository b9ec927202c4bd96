// The web page's benchmark: whole-browser CPU while the page runs, the time from the start of its
// load to its first draw call and to its first frame that holds the whole scene, and the time to
// the words a browser without WebGL shows, in Chromium and in Firefox, against two pages of WebGL
// written by hand that draw the same scene on a 30 ms timer: one with a shader
// (reference/index.html), one with the cheapest context and each rectangle a scissored clear, no
// shader at all (reference/clears.html). Each page runs in a browser of its own, started cold,
// the pages of a round one after another, and each figure is the median over the rounds. Prints a
// table with the ratios to each hand-written page, and the files each page was served, with their
// types.
// Usage: node bench.mjs [--seconds N] [--settle N] [--rounds N] [--browsers chromium,firefox]
//                       [--wasm-type TYPE]   (the type .wasm goes with; application/wasm unless said)
import { parseArgs } from 'node:util';

import { cpuSeconds, launchBrowser, scene, startServer } from './harness.mjs';

const { values } = parseArgs({
  options: {
    seconds: { type: 'string', default: '10' },
    settle: { type: 'string', default: '3' },
    rounds: { type: 'string', default: '7' },
    browsers: { type: 'string', default: 'chromium,firefox' },
    'wasm-type': { type: 'string', default: 'application/wasm' },
  },
});
const seconds = Number(values.seconds);
const settle = Number(values.settle);
const rounds = Number(values.rounds);
const browsers = values.browsers.split(',');

// Runs in the page before its scripts, the same in every page: notes when it first calls a draw or
// a clear, and, reading the drawing buffer back after those calls of each task until it holds the
// whole scene (the blue ground, the yellow square whole, the red bar), when it first did; and when
// the words that stand in for the canvas first show.
function noteFirstFrames({ height, squareColumn, barColumn, square, bar }) {
  const bench = {};
  window.bench = bench;
  const blue = '0,0,255';
  const columnOf = (gl, x) => {
    const pixels = new Uint8Array(height * 4);
    gl.readPixels(x, 0, 1, height, gl.RGBA, gl.UNSIGNED_BYTE, pixels);
    // GL rows count from the bottom.
    return Array.from({ length: height }, (_, y) =>
      pixels
        .slice((height - 1 - y) * 4)
        .slice(0, 3)
        .join(),
    );
  };
  const holdsScene = (gl) => {
    const squareRows = columnOf(gl, squareColumn);
    const yellowRows = squareRows.filter((colour) => colour === '255,255,0').length;
    const rest = squareRows.every((colour) => colour === blue || colour === '255,255,0');
    const barRows = columnOf(gl, barColumn);
    const barShows = barRows.every((colour, y) => colour === (y < bar.height ? '255,0,0' : blue));
    return yellowRows === square.size && rest && barShows;
  };
  let checkQueued = false;
  for (const name of ['clear', 'drawArrays', 'drawElements']) {
    const draw = WebGLRenderingContext.prototype[name];
    WebGLRenderingContext.prototype[name] = function (...args) {
      bench.firstDraw ??= performance.now();
      const result = draw.apply(this, args);
      if (bench.firstScene === undefined && !checkQueued) {
        checkQueued = true;
        queueMicrotask(() => {
          checkQueued = false;
          if (bench.firstScene === undefined && holdsScene(this))
            bench.firstScene = performance.now();
        });
      }
      return result;
    };
  }
  new MutationObserver(() => {
    const notice = document.getElementById('notice');
    if (notice && !notice.hidden && notice.textContent) bench.words ??= performance.now();
  }).observe(document, { subtree: true, childList: true, attributes: true });
}

const sleep = (s) => new Promise((resolve) => setTimeout(resolve, s * 1000));

const program = await startServer({ servedAs: { '.wasm': values['wasm-type'] } });
const byHand = await startServer({ root: new URL('reference/', import.meta.url).pathname });
const pages = [
  { name: 'the page', server: program },
  // The focus moved onto the canvas by keyboard, as a visitor's Tab and Shift+Tab move it.
  { name: 'the page, its focus ring shown', server: program, ring: true },
  { name: 'by hand', server: byHand },
  { name: 'by hand, in clears', server: byHand, path: 'clears.html' },
  // In a browser with WebGL turned off: the time to the words alone.
  { name: 'the page, WebGL off', server: program, webgl: false },
];

async function measure(browserName, page) {
  const browser = await launchBrowser({ name: browserName, webgl: page.webgl ?? true });
  try {
    const tab = await browser.newPage();
    await tab.evaluateOnNewDocument(noteFirstFrames, scene);
    page.server.served.length = 0;
    await tab.goto(new URL(page.path ?? '', page.server.url).href, { waitUntil: 'load' });
    if (page.webgl === false) {
      await tab.waitForFunction(() => window.bench.words !== undefined, { timeout: 30000 });
      return {
        words: await tab.evaluate(() => window.bench.words),
        served: [...page.server.served],
      };
    }
    await tab.waitForFunction(() => window.bench.firstScene !== undefined, { timeout: 30000 });
    const { firstDraw, firstScene } = await tab.evaluate(() => window.bench);
    const served = [...page.server.served];
    if (page.ring) {
      // The canvas takes the focus in the animation frame after the first picture: the keys go
      // from there, as a visitor's would.
      await tab.waitForFunction(() => document.activeElement?.id === 'canvas', { timeout: 30000 });
      await tab.keyboard.press('Tab');
      await tab.keyboard.down('Shift');
      await tab.keyboard.press('Tab');
      await tab.keyboard.up('Shift');
      const ring = await tab.evaluate(() => document.activeElement.matches('canvas:focus-visible'));
      if (!ring)
        throw new Error(`${browserName} shows no focus ring on the canvas after Tab and Shift+Tab`);
    }
    await sleep(settle);
    const before = cpuSeconds(browser);
    const start = performance.now();
    await sleep(seconds);
    const cpu = ((cpuSeconds(browser) - before) / ((performance.now() - start) / 1000)) * 100;
    return { cpu, firstDraw, firstScene, served };
  } finally {
    await browser.close();
  }
}

const results = new Map();
for (let round = 0; round < rounds; ++round) {
  for (const browserName of browsers) {
    for (const page of pages) {
      const key = `${browserName}\t${page.name}`;
      if (!results.has(key)) results.set(key, []);
      results.get(key).push(await measure(browserName, page));
    }
  }
}
program.close();
byHand.close();

const median = (numbers) => {
  const sorted = [...numbers].sort((a, b) => a - b);
  const middle = Math.floor(sorted.length / 2);
  return sorted.length % 2 ? sorted[middle] : (sorted[middle - 1] + sorted[middle]) / 2;
};
console.log(
  `Whole-browser CPU over ${seconds} s after ${settle} s, the time from the start of the load to the first draw call and to the first frame that holds the scene; medians of ${rounds} cold starts`,
);
console.log(
  '| browser | page | CPU (% of a core) | x by hand | x in clears | first draw call or clear (ms) | x by hand | x in clears | first frame with the scene (ms) | x by hand | x in clears |',
);
console.log('|---|---|---|---|---|---|---|---|---|---|---|');
const served = new Set();
for (const browserName of browsers) {
  const of = (name, figure) => median(results.get(`${browserName}\t${name}`).map((r) => r[figure]));
  const ratio = (name, figure, byHand) => (of(name, figure) / of(byHand, figure)).toFixed(2);
  const cell = (name, figure, digits) =>
    `${of(name, figure).toFixed(digits)} | ${ratio(name, figure, 'by hand')} | ${ratio(name, figure, 'by hand, in clears')}`;
  for (const page of pages.filter((page) => page.webgl !== false)) {
    console.log(
      `| ${browserName} | ${page.name} | ${cell(page.name, 'cpu', 1)} | ${cell(page.name, 'firstDraw', 0)} | ${cell(page.name, 'firstScene', 0)} |`,
    );
  }
  for (const page of pages) {
    for (const { path, type } of results.get(`${browserName}\t${page.name}`)[0].served)
      served.add(`${page.name.startsWith('by hand') ? 'by hand' : 'the page'}: ${path} as ${type}`);
  }
}
const words = (name) =>
  median(results.get(`${name}\tthe page, WebGL off`).map((r) => r.words)).toFixed(0);
console.log(
  `Words in place of the canvas with WebGL turned off (ms): ${browsers.map((name) => `${name} ${words(name)}`).join(', ')}`,
);
console.log(`Served: ${[...served].join('; ')}`);
