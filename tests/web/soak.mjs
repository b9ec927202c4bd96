// The page's soak: a seeded random storm of real mouse and key input on the canvas in Chromium
// for a while, then the checks that nothing was lost: the bar where the input left it, the
// square in the colour the last key gave it, a drag still working, the program's memory and the
// JS heap flat, and nothing in the console. Usage: node soak.mjs [--seconds N] [--seed S]
import { parseArgs } from 'node:util';

import {
  barAt,
  barColumn,
  height,
  launchBrowser,
  moveTo,
  openPage,
  scene,
  span,
  squareColumn,
  startServer,
  waitForPicture,
  width,
} from './harness.mjs';

const { values } = parseArgs({
  options: { seconds: { type: 'string', default: '600' }, seed: { type: 'string' } },
});
const seconds = Number(values.seconds);
const seed = values.seed === undefined ? Math.floor(Math.random() * 2 ** 31) : Number(values.seed);
if (!(seconds >= 30) || !Number.isInteger(seed)) {
  console.error('usage: node soak.mjs [--seconds N (30 or more)] [--seed S]');
  process.exit(2);
}
console.log(`seed ${seed}`);

// A small seeded generator (mulberry32), so that a run can be replayed.
let state = seed >>> 0;
function random() {
  state = (state + 0x6d2b79f5) >>> 0;
  let t = state;
  t = Math.imul(t ^ (t >>> 15), t | 1);
  t ^= t + Math.imul(t ^ (t >>> 7), t | 61);
  return ((t ^ (t >>> 14)) >>> 0) / 2 ** 32;
}
const uniform = (low, high) => low + Math.floor(random() * (high - low + 1));

let failures = 0;
function check(holds, what) {
  console.log(`${holds ? 'ok     ' : 'FAILED '} ${what}`);
  if (!holds) ++failures;
}

const browser = await launchBrowser();
const server = await startServer();
try {
  const view = await openPage(browser, server.url);
  const heap = async () => (await view.page.metrics()).JSHeapUsedSize;
  const programMemory = () => view.page.evaluate(() => window.Module.memory.buffer.byteLength);
  const expected = { barTop: 0, dragging: false, colour: 'yellow' };
  const pointer = { x: width / 2, y: height / 2 };
  const viewport = view.page.viewport();
  let held = false;
  let drags = 0;
  let events = 0;
  const inside = (x, y) => x >= 0 && x < width && y >= 0 && y < height;
  const onBar = (x, y) =>
    x >= scene.bar.left &&
    x <= scene.bar.left + scene.bar.width &&
    y >= expected.barTop &&
    y <= expected.barTop + scene.bar.height;
  const move = async (x, y) => {
    // The page reports moves within its viewport only.
    pointer.x = Math.max(-view.box.x, Math.min(x, viewport.width - 1 - view.box.x));
    pointer.y = Math.max(-view.box.y, Math.min(y, viewport.height - 1 - view.box.y));
    await moveTo(view, pointer.x, pointer.y);
    if (expected.dragging) expected.barTop = Math.floor(pointer.y);
  };
  const heapAtStart = await heap();
  const programMemoryAtStart = await programMemory();
  const end = Date.now() + seconds * 1000;
  while (Date.now() < end) {
    const choice = uniform(0, 99);
    if (choice < 35) {
      await move(uniform(-150, 800), uniform(-150, 650));
    } else if (choice < 55) {
      await move(uniform(480, 620), uniform(-40, 520));
    } else if (choice < 75) {
      if (held) {
        // A drag that took the bar out of the canvas brings it back before letting go.
        if (
          expected.dragging &&
          (expected.barTop < 0 || expected.barTop > height - scene.bar.height)
        ) {
          await move(pointer.x, uniform(0, height - scene.bar.height));
        }
        await view.page.mouse.up();
        held = expected.dragging = false;
      } else if (inside(pointer.x, pointer.y)) {
        await view.page.mouse.down();
        held = true;
        if (onBar(pointer.x, pointer.y)) {
          expected.dragging = true;
          ++drags;
        }
      }
    } else {
      const key = ['y', 'g', 'r', 'a', 'q', ' ', '1', 'Escape'][uniform(0, 7)];
      await view.page.keyboard.press(key);
      expected.colour = { y: 'yellow', g: 'green', r: 'red' }[key] ?? expected.colour;
    }
    ++events;
    await new Promise((resolve) => setTimeout(resolve, uniform(2, 6)));
  }
  if (held) await view.page.mouse.up();
  console.log(`${events} events in ${seconds} s, ${drags} of them grabbing the bar`);

  const colours = { yellow: [255, 255, 0], green: [0, 255, 0], red: [255, 0, 0] };
  try {
    await waitForPicture(
      view,
      (picture) => barAt(picture, expected.barTop),
      `the bar at ${expected.barTop}`,
    );
    check(true, `the bar shows where the input left it (top edge at ${expected.barTop})`);
  } catch (error) {
    check(false, error.message);
  }
  const square = span(await waitForPicture(view, () => true, 'a picture'), squareColumn);
  if (square) {
    check(
      String(square.colour) === String(colours[expected.colour]),
      `the square is ${expected.colour}, as the last key made it`,
    );
  }
  await move(barColumn, Math.max(expected.barTop, 0) + 5);
  await view.page.mouse.down();
  await move(barColumn, 240);
  await view.page.mouse.up();
  try {
    await waitForPicture(view, (picture) => barAt(picture, 240), 'the bar at 240');
    check(true, 'the bar can still be dragged');
  } catch (error) {
    check(false, error.message);
  }
  check(
    (await programMemory()) === programMemoryAtStart,
    `the program's memory stayed at ${programMemoryAtStart / 1024} KiB`,
  );
  const grown = (await heap()) - heapAtStart;
  check(
    grown < 4 * 1024 * 1024,
    `the JS heap grew by ${Math.round(grown / 1024)} KiB (bound 4096)`,
  );
  check(
    view.problems.length === 0,
    `the console showed no errors${view.problems.length ? `: ${view.problems.join('; ')}` : ''}`,
  );
} finally {
  await browser.close();
  server.close();
}
console.log(failures === 0 ? 'soak passed' : 'soak FAILED');
process.exit(failures === 0 ? 0 : 1);
