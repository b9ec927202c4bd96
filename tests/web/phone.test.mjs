// The page on a phone: its layout upright and sideways, a finger on the bar, and the colour
// buttons tapped. Chromium emulates the phone, touch and all. Firefox takes the phone's size
// alone: WebDriver BiDi's touch input reaches its page as pointer and mouse events, never as
// touches, so the fingers are Chromium's.
import assert from 'node:assert/strict';
import { describe, test } from 'node:test';

import {
  barColumn,
  browserName,
  focusOf,
  green,
  height,
  lastFrame,
  onPage,
  onPicture,
  phone,
  red,
  same,
  sideways,
  speedOver,
  testPages,
  waitForFrame,
} from './harness.mjs';

const { freshPage } = testPages();

async function layoutOf(view) {
  return view.page.evaluate(() => {
    const box = (element) => {
      const { left, top, right, bottom } = element.getBoundingClientRect();
      return { left, top, right, bottom };
    };
    return {
      canvas: box(document.querySelector('canvas')),
      buttons: [...document.querySelectorAll('button')].map(box),
      viewport: { width: innerWidth, height: innerHeight },
      scrollsSideways: document.documentElement.scrollWidth > innerWidth,
      scale: visualViewport.scale,
    };
  });
}

function within(inner, outer) {
  return (
    inner.left >= outer.left &&
    inner.top >= outer.top &&
    inner.right <= outer.right &&
    inner.bottom <= outer.bottom
  );
}

describe('the layout on a phone', () => {
  test('upright, the canvas fills the width at 4:3 and the buttons are a finger wide, all without sideways scrolling', async () => {
    const layout = await layoutOf(await freshPage({ viewport: phone }));
    assert.equal(layout.scale, 1, 'the page is zoomed out');
    assert.equal(layout.scrollsSideways, false);
    const { canvas } = layout;
    assert.deepEqual([canvas.left, canvas.right], [0, phone.width]);
    assert.ok(
      Math.abs((canvas.bottom - canvas.top) * 4 - phone.width * 3) < 1,
      `the canvas is ${canvas.right - canvas.left} by ${canvas.bottom - canvas.top}`,
    );
    const screen = { left: 0, top: 0, right: phone.width, bottom: phone.height };
    for (const button of layout.buttons) {
      assert.ok(within(button, screen), 'a button lies off the screen');
      assert.ok(
        button.bottom - button.top >= 44 && button.right - button.left >= 44,
        'a button is smaller than a finger',
      );
    }
  });

  test('sideways, the whole canvas and the buttons show on the screen, the canvas as tall as the screen', async () => {
    const layout = await layoutOf(await freshPage({ viewport: sideways }));
    const { canvas } = layout;
    const screen = { left: 0, top: 0, right: sideways.width, bottom: sideways.height };
    assert.ok(within(canvas, screen), `the canvas lies at ${JSON.stringify(canvas)}`);
    assert.equal(canvas.bottom - canvas.top, sideways.height);
    assert.ok(Math.abs((canvas.right - canvas.left) * 3 - sideways.height * 4) < 1);
    for (const button of layout.buttons)
      assert.ok(within(button, screen), 'a button lies off the screen');
  });
});

// The bar's top and the speed it gives, as the program maps them: 10 px a tick at the top,
// none at 480.
const speedAt = (top) => 10 * (1 - top / height);

function barAtRow(row) {
  return (frame) => Math.abs(frame.bar.top - row) <= 1 || `the bar's top is at ${frame.bar.top}`;
}

async function pageStaysPut(view, action) {
  const before = await view.page.evaluate(() => [scrollX, scrollY, visualViewport.scale]);
  await action();
  assert.deepEqual(
    await view.page.evaluate(() => [scrollX, scrollY, visualViewport.scale]),
    before,
    'the page scrolled or zoomed',
  );
}

// A finger from one point of the picture to another, in steps, the way a person drags.
async function drag(view, from, to, { steps = 8, lift = true } = {}) {
  const start = onPage(view, from.x, from.y);
  const finger = await view.page.touchscreen.touchStart(start.x, start.y);
  let end = start;
  for (let step = 1; step <= steps; ++step) {
    end = onPage(
      view,
      from.x + ((to.x - from.x) * step) / steps,
      from.y + ((to.y - from.y) * step) / steps,
    );
    await finger.move(end.x, end.y);
  }
  if (lift) await finger.end();
  return { finger, end: onPicture(view, end) };
}

const noTouches = browserName === 'firefox' && 'WebDriver BiDi sends Firefox no touch events';

describe('a finger on a phone', { skip: noTouches }, () => {
  // The rows the phone's screen reaches: the canvas starts 16 px below its top. Where the bar
  // lies out of sight, the speed alone tells where it is.
  const drags = [
    { what: 'half way', toY: 240 },
    { what: 'near the bottom edge', toY: 470 },
    { what: 'below the canvas', toY: 560 },
    { what: 'above the canvas, to the top of the screen', toY: -26 },
  ];
  for (const { what, toY } of drags) {
    test(`dragging the bar ${what} leaves it where the finger was lifted, without scrolling or zooming the page`, async () => {
      const view = await freshPage({ viewport: phone });
      let end;
      await pageStaysPut(view, async () => {
        ({ end } = await drag(view, { x: barColumn, y: 10 }, { x: barColumn, y: toY }));
      });
      if (end.y >= 0 && end.y < height)
        await waitForFrame(view, barAtRow(Math.trunc(end.y)), `the bar at ${end.y}`);
      const measured = await speedOver(view, 1000);
      assert.ok(
        Math.abs(measured - speedAt(end.y)) <= 0.1,
        `the square falls ${measured} px a tick, not ${speedAt(end.y)}`,
      );
      assert.deepEqual(view.problems, [], 'the console showed errors');
    });
  }

  test('a drag goes on wherever the finger goes, beside the canvas too, and a second finger changes nothing', async () => {
    const view = await freshPage({ viewport: phone });
    const { finger, end } = await drag(
      view,
      { x: barColumn, y: 10 },
      { x: 700, y: 200 },
      { lift: false },
    );
    await waitForFrame(view, barAtRow(Math.trunc(end.y)), 'the bar following the finger');
    const second = onPage(view, 100, 400);
    const other = await view.page.touchscreen.touchStart(second.x, second.y);
    await other.move(second.x, second.y - 100);
    await other.end();
    await finger.move(onPage(view, barColumn, 320).x, onPage(view, barColumn, 320).y);
    await finger.end();
    const last = onPicture(view, onPage(view, barColumn, 320));
    await waitForFrame(
      view,
      barAtRow(Math.trunc(last.y)),
      'the bar where the first finger was lifted',
    );
    assert.deepEqual(view.problems, [], 'the console showed errors');
  });

  test('a touch beside the bar moves nothing, and a tap on the bar leaves it in place', async () => {
    const view = await freshPage({ viewport: phone });
    await drag(view, { x: 480, y: 10 }, { x: 480, y: 300 });
    await drag(view, { x: barColumn, y: 10 }, { x: barColumn, y: 10 }, { steps: 0 });
    await new Promise((resolve) => setTimeout(resolve, 200));
    assert.equal((await lastFrame(view)).bar.top, 0);
  });

  test('a tap on the canvas hides the focus ring that a keyboard brought there', async () => {
    const view = await freshPage({ viewport: phone });
    await view.page.keyboard.press('Tab');
    await view.page.keyboard.down('Shift');
    await view.page.keyboard.press('Tab');
    await view.page.keyboard.up('Shift');
    assert.deepEqual(
      await focusOf(view.page),
      { what: 'canvas', ring: true },
      'after Tab and Shift+Tab',
    );
    const beside = onPage(view, 100, 100);
    await view.page.touchscreen.tap(beside.x, beside.y);
    assert.deepEqual(await focusOf(view.page), { what: 'canvas', ring: false }, 'after a tap');
  });

  // A phone may cancel the touch when it turns, which ends the drag (tested below); Chromium's
  // emulation keeps it.
  test('a phone turned sideways mid-drag: the drag goes on through the new layout', async () => {
    const view = await freshPage({ viewport: phone });
    const { finger } = await drag(
      view,
      { x: barColumn, y: 10 },
      { x: barColumn, y: 100 },
      { lift: false },
    );
    await view.page.setViewport(sideways);
    view.box = await view.canvas.boundingBox();
    const to = onPage(view, barColumn, 300);
    await finger.move(to.x, to.y);
    await finger.end();
    await waitForFrame(
      view,
      barAtRow(Math.trunc(onPicture(view, to).y)),
      'the bar where the finger was lifted',
    );
    assert.deepEqual(view.problems, [], 'the console showed errors');
  });

  // Puppeteer's touches cannot be cancelled: this one is sent over the DevTools protocol whole.
  test('a touch the browser cancels ends the drag where the finger was last seen', async () => {
    const view = await freshPage({ viewport: phone });
    const session = await view.page.createCDPSession();
    const touch = (type, point) =>
      session.send('Input.dispatchTouchEvent', { type, touchPoints: point ? [point] : [] });
    await touch('touchStart', onPage(view, barColumn, 10));
    for (const y of [50, 100, 150, 200]) await touch('touchMove', onPage(view, barColumn, y));
    await touch('touchCancel');
    const last = onPicture(view, onPage(view, barColumn, 200));
    await waitForFrame(view, barAtRow(Math.trunc(last.y)), 'the bar where the touch was cancelled');
    // The drag is over: the pointer moved over the canvas moves nothing.
    await view.page.mouse.move(onPage(view, barColumn, 400).x, onPage(view, barColumn, 400).y, {
      steps: 4,
    });
    await new Promise((resolve) => setTimeout(resolve, 200));
    assert.ok(
      Math.abs((await lastFrame(view)).bar.top - last.y) <= 1,
      'the bar moved after the touch was cancelled',
    );
    assert.deepEqual(view.problems, [], 'the console showed errors');
  });

  // A tap on a button while another finger drags is taken as a gesture of two fingers, and
  // Chromium clicks nothing then: the tap may paint or change nothing, and the drag goes on.
  test('the colour buttons, tapped, paint the square; a tap mid-drag leaves the drag going', async () => {
    const view = await freshPage({ viewport: phone });
    const tap = async (name) => {
      const button = await view.page.$(`button[data-key="${name}"]`);
      const box = await button.boundingBox();
      await view.page.touchscreen.tap(box.x + box.width / 2, box.y + box.height / 2);
    };
    const squareIn =
      (...colours) =>
      (frame) =>
        colours.some((colour) => same(frame.square.colour ?? [], colour)) ||
        `the square shows ${frame.square.colour}`;
    await tap('g');
    await waitForFrame(view, squareIn(green), 'a green square');
    await tap('r');
    await waitForFrame(view, squareIn(red), 'a red square');
    const { finger } = await drag(
      view,
      { x: barColumn, y: 10 },
      { x: barColumn, y: 100 },
      { lift: false },
    );
    await tap('g');
    await new Promise((resolve) => setTimeout(resolve, 200));
    await waitForFrame(view, squareIn(red, green), 'a red or green square');
    const to = onPage(view, barColumn, 300);
    await finger.move(to.x, to.y);
    await finger.end();
    await waitForFrame(
      view,
      barAtRow(Math.trunc(onPicture(view, to).y)),
      'the bar where the drag ended',
    );
    assert.deepEqual(view.problems, [], 'the console showed errors');
  });
});
