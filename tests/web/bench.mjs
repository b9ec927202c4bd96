// The web page's benchmark: whole-browser CPU while the page runs, and the time from the start
// of its load to its first drawn frame, in Chromium and in Firefox, against a page of WebGL
// written by hand that draws the same scene on a 30 ms timer (reference/index.html). Each page
// runs in a browser of its own, the pages of a round one after another, and each figure is the
// median over the rounds. Prints a table with the ratios to the hand-written page.
// Usage: node bench.mjs [--seconds N] [--settle N] [--rounds N] [--browsers chromium,firefox]
import { parseArgs } from 'node:util';

import { cpuSeconds, launchBrowser, startServer } from './harness.mjs';

const { values } = parseArgs({
  options: {
    seconds: { type: 'string', default: '10' },
    settle: { type: 'string', default: '3' },
    rounds: { type: 'string', default: '3' },
    browsers: { type: 'string', default: 'chromium,firefox' },
  },
});
const seconds = Number(values.seconds);
const settle = Number(values.settle);
const rounds = Number(values.rounds);
const browsers = values.browsers.split(',');

// Notes when the page first draws, whatever draws it.
function noteFirstDraw() {
  for (const name of ['drawArrays', 'drawElements']) {
    const draw = WebGLRenderingContext.prototype[name];
    WebGLRenderingContext.prototype[name] = function (...args) {
      window.benchFirstDraw ??= performance.now();
      return draw.apply(this, args);
    };
  }
}

const sleep = (s) => new Promise((resolve) => setTimeout(resolve, s * 1000));

const program = await startServer();
const byHand = await startServer({ root: new URL('reference/', import.meta.url).pathname });
const pages = [
  { name: 'the page', url: program.url },
  // The focus moved onto the canvas by keyboard, as a visitor's Tab and Shift+Tab move it.
  { name: 'the page, its focus ring shown', url: program.url, ring: true },
  { name: 'by hand', url: byHand.url },
];

async function measure(browserName, page) {
  const browser = await launchBrowser({ name: browserName });
  try {
    const tab = await browser.newPage();
    await tab.evaluateOnNewDocument(noteFirstDraw);
    await tab.goto(page.url, { waitUntil: 'load' });
    await tab.waitForFunction(() => window.benchFirstDraw !== undefined, { timeout: 30000 });
    const firstDrawMs = await tab.evaluate(() => window.benchFirstDraw);
    if (page.ring) {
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
    return { cpu, firstDrawMs };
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
  `Whole-browser CPU over ${seconds} s after ${settle} s, and time to the first drawn frame; medians of ${rounds} rounds`,
);
console.log('| browser | page | CPU (% of a core) | x by hand | first frame (ms) | x by hand |');
console.log('|---|---|---|---|---|---|');
for (const browserName of browsers) {
  const of = (name) => results.get(`${browserName}\t${name}`);
  const reference = {
    cpu: median(of('by hand').map((r) => r.cpu)),
    first: median(of('by hand').map((r) => r.firstDrawMs)),
  };
  for (const page of pages) {
    const cpu = median(of(page.name).map((r) => r.cpu));
    const first = median(of(page.name).map((r) => r.firstDrawMs));
    console.log(
      `| ${browserName} | ${page.name} | ${cpu.toFixed(1)} | ${(cpu / reference.cpu).toFixed(2)} | ${first.toFixed(0)} | ${(first / reference.first).toFixed(2)} |`,
    );
  }
}
