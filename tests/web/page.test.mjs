// The program in its web page, in a real browser: the first picture, the fall and its ticks, the
// slider, the keys, and the page itself; and how the harness finds the browsers. Each test opens
// a fresh page.
import assert from 'node:assert/strict';
import { createHash } from 'node:crypto';
import {
  chmodSync,
  cpSync,
  mkdirSync,
  mkdtempSync,
  readFileSync,
  rmSync,
  writeFileSync,
} from 'node:fs';
import { tmpdir } from 'node:os';
import { join } from 'node:path';
import { after, describe, test } from 'node:test';

import {
  accessibilityViolations,
  barAt,
  barColumn,
  blue,
  browserName,
  differencesFromScene,
  findBrowser,
  focusOf,
  goOffline,
  green,
  height,
  longestWaitSince,
  moveTo,
  onPage,
  openPage,
  pictureFromPng,
  press,
  recorded,
  red,
  release,
  same,
  scene,
  screenshot,
  span,
  speedOver,
  squareColumn,
  startServer,
  testPages,
  threadWaits,
  waitForColumn,
  waitForFirstFrame,
  waitForFrame,
  waitForPicture,
  webRoot,
  width,
  yellow,
} from './harness.mjs';

const { freshPage, browser, server, launchOwnBrowser } = testPages();

describe('the page', () => {
  test('shows the 640 by 480 canvas unscaled with its controls below, and fits at 1024x768', async () => {
    const { page, box } = await freshPage();
    assert.equal(await page.title(), 'Veltrand');
    assert.deepEqual([box.width, box.height], [width, height]);
    const layout = await page.evaluate(() => {
      const canvas = document.querySelector('canvas');
      const controls = document.getElementById('controls').getBoundingClientRect();
      return {
        pixels: [canvas.width, canvas.height],
        scrolls:
          document.documentElement.scrollWidth > innerWidth ||
          document.documentElement.scrollHeight > innerHeight,
        controlsBelow:
          controls.top >= canvas.getBoundingClientRect().bottom && controls.bottom <= innerHeight,
        external: [...document.querySelectorAll('[src], link[href]')]
          .map((e) => e.src || e.href)
          .filter((a) => !a.startsWith(location.origin) && !a.startsWith('data:')),
      };
    });
    assert.deepEqual(
      layout.pixels,
      [width, height],
      'the canvas is drawn at another size and scaled',
    );
    assert.equal(layout.scrolls, false, 'the page scrolls at 1024x768');
    assert.equal(layout.controlsBelow, true, 'the controls do not show below the canvas');
    assert.deepEqual(layout.external, []);
  });

  test('paints the first picture exactly: blue, the yellow square at x 200..299, the bar at 500..599 x 0..19', async () => {
    const view = await freshPage();
    const { frames } = await recorded(view);
    assert.ok(
      [scene.square.firstTop, scene.square.firstTop + 10].includes(frames[0].square.top),
      `the first frame shows the square at ${frames[0].square.top}`,
    );
    // On a busy machine the recorder may see the frame drawn before the browser shows it: the
    // first picture with the square is the one read whole.
    const picture = await waitForPicture(
      view,
      (shot) => span(shot, squareColumn) !== null || 'no square shows',
      'the first picture',
    );
    assert.deepEqual(differencesFromScene(picture, span(picture, squareColumn).top), []);
  });

  // Each answer from WebGL waits for the thread that runs WebGL: the first, for it to make the
  // drawing buffer, 12 to 22 ms in Firefox.
  test('asks WebGL nothing while it draws the scene at the window size', async () => {
    const view = await freshPage();
    await view.page.waitForFunction(() => window.veltrandRecorder.frames.length >= 3);
    const asked = await view.page.evaluate(() => window.veltrandRecorder.parametersAsked);
    assert.deepEqual(asked, [], 'the page asked WebGL for these parameters');
  });

  test("holds the program's script nowhere once it runs: not as text, not as an element", async () => {
    const view = await freshPage();
    const source = await (await fetch(server().url)).text();
    const program = source.match(/<script id="program">([^]*?)<\/script>/)[1];
    assert.ok(program.length > 10000, `the program's script is ${program.length} characters`);
    const held = await view.page.evaluate(
      (sample) => document.documentElement.outerHTML.split(sample).length - 1,
      program.slice(program.length / 2, program.length / 2 + 2000),
    );
    assert.equal(held, 0, `the page holds the program's script ${held} times`);
  });

  test('keeps its context menu closed on the canvas', async () => {
    const view = await freshPage();
    const shown = await view.page.evaluate(() => {
      const event = new MouseEvent('contextmenu', { bubbles: true, cancelable: true });
      return document.querySelector('canvas').dispatchEvent(event);
    });
    assert.equal(shown, false, 'the context menu event was not cancelled');
  });
});

describe('the fall', () => {
  test('moves 10 px a tick at full speed and wraps from 480 to 10', async () => {
    const view = await freshPage();
    await new Promise((resolve) => setTimeout(resolve, 2000)); // more than the 44 ticks of one pass
    const { frames } = await recorded(view);
    const tops = frames.map((frame) => frame.square.top);
    for (let i = 1; i < frames.length; ++i) {
      const ticks = frames[i].ticks - frames[i - 1].ticks;
      const [before, after] = [tops[i - 1], tops[i]];
      if (before === null || after === null || ticks === 0) continue;
      if (after < before) {
        assert.equal(after, 10, `after the wrap the square shows at ${after}`);
        assert.ok(
          (before === 470 && ticks === 2) || before + 10 * ticks - 480 === after,
          `wrap from ${before} to ${after} in ${ticks} ticks`,
        );
      } else {
        assert.equal(
          after - before,
          10 * ticks,
          `${ticks} ticks moved the square from ${before} to ${after}`,
        );
      }
    }
    assert.ok(tops.includes(10), `the square never came back to the top: ${tops.join(' ')}`);
    assert.ok(tops.includes(null), 'the square was never out of sight at 480');
  });

  // HACK: Firefox ESR 153: its clock counts whole milliseconds, so there one period reads as 29, 30
  // or 31 ms: it is
  // measured over stretches of ten ticks, and its timers, which fire up to a millisecond late
  // (30.5 to 30.7 ms a tick on average here, against Chromium's 30.4 to 30.5), get 31 ms.
  const [ticksMeasured, longestPeriod] = browserName === 'firefox' ? [10, 31] : [1, 30.5];
  // A busy machine may hold the browser back for a while: so many fewer ticks are expected, and
  // each tick may come as late as its share of that time.
  test(`ticks every 30 ms: the median period over 5 s is at most ${longestPeriod} ms`, async () => {
    const view = await freshPage();
    const start = (await recorded(view)).ticks.length;
    const waitsBefore = threadWaits(view.page.browser());
    await new Promise((resolve) => setTimeout(resolve, 5000));
    const ticks = (await recorded(view)).ticks.slice(start);
    const heldBackMs = longestWaitSince(view.page.browser(), waitsBefore);
    const expected = 150 - Math.ceil(heldBackMs / 30);
    assert.ok(
      ticks.length >= expected,
      `only ${ticks.length} ticks in 5 s, ${expected} expected with ${heldBackMs.toFixed(0)} ms held back`,
    );
    const periods = ticks
      .slice(ticksMeasured)
      .map((time, i) => (time - ticks[i]) / ticksMeasured)
      .sort((a, b) => a - b);
    const median = periods[Math.floor(periods.length / 2)];
    const allowed = longestPeriod + heldBackMs / 150;
    assert.ok(
      median >= 30 && median <= allowed,
      `median tick period ${median.toFixed(2)} ms, at most ${allowed.toFixed(2)} ms allowed with ${heldBackMs.toFixed(0)} ms held back`,
    );
  });
});

describe('the slider', () => {
  const drags = [
    { what: 'half way', toY: 240, speed: 5 },
    { what: 'a quarter down', toY: 120, speed: 7.5 },
    { what: 'to the bottom edge, standing still', toY: 480, speed: 0 },
    { what: 'below the canvas, climbing', toY: 528, speed: -1 },
    { what: 'above the canvas, faster', toY: -12, speed: 10.25 },
  ];
  for (const { what, toY, speed } of drags) {
    test(`a drag ${what} leaves the bar at ${toY} where the pointer was released and sets speed ${speed}`, async () => {
      const view = await freshPage();
      await moveTo(view, barColumn, 10);
      await press(view);
      await moveTo(view, barColumn, toY, 8);
      await release(view);
      await waitForColumn(view, barColumn, (picture) => barAt(picture, toY), `the bar at ${toY}`);
      const measured = await speedOver(view, 1000);
      assert.ok(Math.abs(measured - speed) <= 0.1, `the square falls ${measured} px a tick`);
    });
  }

  const misses = [
    { what: 'a left press beside the bar', x: 499, y: 10, button: 'left' },
    { what: 'a left press just below the bar', x: barColumn, y: 21, button: 'left' },
    { what: 'the middle button on the bar', x: barColumn, y: 10, button: 'middle' },
    { what: 'the right button on the bar', x: barColumn, y: 10, button: 'right' },
  ];
  for (const { what, x, y, button } of misses) {
    test(`${what} moves nothing`, async () => {
      const view = await freshPage();
      await moveTo(view, x, y);
      await press(view, button);
      await moveTo(view, x, 240, 8);
      await new Promise((resolve) => setTimeout(resolve, 200));
      assert.equal(barAt(await screenshot(view, barColumn), 0), true);
      await release(view, button);
      assert.ok(Math.abs((await speedOver(view, 500)) - 10) <= 0.1);
    });
  }

  // A narrow browser window shows the canvas smaller than its 640 by 480 pixels: the bar is
  // dragged where it is drawn, and the program sees canvas pixels, as at the natural size.
  test('on a canvas shown at 360 px wide, a drag on the bar where it is drawn moves it under the pointer', async () => {
    const view = await freshPage({ viewport: { width: 360, height: 800 } });
    assert.ok(Math.abs(view.box.width - 360) <= 1, `the canvas shows ${view.box.width} px wide`);
    const grab = onPage(view, barColumn, 10);
    const to = onPage(view, barColumn, 240);
    await view.page.mouse.move(grab.x, grab.y);
    await press(view);
    await view.page.mouse.move(to.x, to.y, { steps: 8 });
    await release(view);
    const frame = await waitForFrame(
      view,
      (seen) => Math.abs(seen.bar.top - 240) <= 2 || `the bar's top at ${seen.bar.top}`,
      'the bar at 240',
    );
    const measured = await speedOver(view, 1000);
    const expected = ((height - frame.bar.top) * 10) / height;
    assert.ok(
      Math.abs(measured - expected) <= 0.1,
      `the square falls ${measured} px a tick, not ${expected}`,
    );
  });

  // From its first top at 50, the square falls by whole pixels at 10 px a tick, then by 7.5 once
  // the bar is at 120 in one move: it lies on a whole pixel or on a half, 50 + 10a + 7.5b - 480c.
  // GL covers a pixel whose centre lies inside, on the top edge not (the window's rows count from
  // the bottom), so a square on a half pixel shows from the row below it: every top it shows is a
  // multiple of 5, or 3 past one.
  test('a drag in one move to 120 lets the square fall on half pixels, each shown from the row below', async () => {
    const view = await freshPage();
    await moveTo(view, barColumn, 10);
    await press(view);
    await moveTo(view, barColumn, 120);
    await release(view);
    await new Promise((resolve) => setTimeout(resolve, 500));
    const { frames } = await recorded(view);
    const offsets = new Set(
      frames.filter((frame) => frame.square.top !== null).map((frame) => frame.square.top % 5),
    );
    assert.ok(offsets.has(3), `no square shown on a half pixel: tops at ${[...offsets]} past 5s`);
    assert.deepEqual(
      [...offsets].filter((offset) => offset !== 0 && offset !== 3),
      [],
      'a square shown from a row neither on its whole pixel nor below its half',
    );
  });

  // HACK: Firefox ESR 153: WebDriver BiDi, which drives it, moves the pointer only within the
  // page's viewport.
  const outsideThePage = browserName === 'firefox' && 'Firefox is driven only within the page';
  test(
    'a button released outside the page ends the drag: the bar stays where it was left',
    { skip: outsideThePage },
    async () => {
      const view = await freshPage();
      await moveTo(view, barColumn, 10);
      await press(view);
      await moveTo(view, barColumn, 100, 4);
      await view.page.mouse.move(1500, 900, { steps: 4 });
      await release(view);
      await new Promise((resolve) => setTimeout(resolve, 100));
      const left = span(await screenshot(view, barColumn), barColumn);
      await moveTo(view, barColumn, 300, 4);
      await new Promise((resolve) => setTimeout(resolve, 200));
      assert.deepEqual(
        span(await screenshot(view, barColumn), barColumn),
        left,
        'the bar followed the pointer after the button went up',
      );
    },
  );
});

// Checks for waitForPicture: the square shows in that colour; the whole scene shows, exactly.
const squareIn = (colour) => (picture) => {
  const square = span(picture, squareColumn);
  return (square && same(square.colour, colour)) || `the square shows ${square?.colour}`;
};
const sceneShown = (picture) => {
  const square = span(picture, squareColumn);
  if (!square) return 'no square shows';
  const differences = differencesFromScene(picture, square.top);
  return (
    differences.length === 0 || `the picture differs from the scene: ${JSON.stringify(differences)}`
  );
};

describe('the keys', () => {
  test('y, g and r paint the square; capitals and other keys change nothing, and need no click first', async () => {
    const view = await freshPage();
    const presses = [
      { key: 'g', colour: green },
      { key: 'r', colour: red },
      { key: 'y', colour: yellow },
      { key: 'g', colour: green },
      { key: 'Y', shift: true, colour: green },
      { key: 'R', shift: true, colour: green },
      { key: 'Escape', colour: green },
      { key: 'y', colour: yellow },
    ];
    for (const { key, shift, colour } of presses) {
      if (shift) await view.page.keyboard.down('Shift');
      await view.page.keyboard.press(key);
      if (shift) await view.page.keyboard.up('Shift');
      await waitForColumn(
        view,
        squareColumn,
        squareIn(colour),
        `the square in ${colour} after ${key}`,
      );
      await new Promise((resolve) => setTimeout(resolve, 100));
      const square = span(await screenshot(view, squareColumn), squareColumn);
      assert.ok(
        !square || same(square.colour, colour),
        `after ${key} the square turned ${square?.colour}`,
      );
    }
  });

  // With Caps Lock on, a browser reports a capital without Shift: the program takes it as the
  // capital it is and ignores it, as on the desktop. A small letter after them still paints.
  test('with Caps Lock on, Y, G and R without Shift change nothing', async () => {
    const view = await freshPage();
    for (const key of ['G', 'R', 'Y']) {
      await view.page.keyboard.press(key);
      await new Promise((resolve) => setTimeout(resolve, 100));
      const square = span(await screenshot(view, squareColumn), squareColumn);
      assert.ok(
        !square || same(square.colour, yellow),
        `after ${key} the square turned ${square?.colour}`,
      );
    }
    await view.page.keyboard.press('g');
    await waitForColumn(view, squareColumn, squareIn(green), 'the square in green after g');
  });

  test('a key held down, repeating, keeps its colour and the page working', async () => {
    const view = await freshPage();
    await view.page.keyboard.down('g');
    for (let repeat = 0; repeat < 30; ++repeat) await view.page.keyboard.down('g');
    await view.page.keyboard.up('g');
    await waitForColumn(
      view,
      squareColumn,
      (picture) => same(span(picture, squareColumn)?.colour ?? blue, green) || 'not green',
      'green',
    );
    assert.ok(Math.abs((await speedOver(view, 500)) - 10) <= 0.1);
  });
});

describe('the page under strain', () => {
  test('opened from a slow server, it still starts and falls', async () => {
    const slow = await startServer({ delayMs: 1500 });
    try {
      const view = await openPage(await browser(), slow.url);
      assert.deepEqual(view.problems, []);
      assert.ok(Math.abs((await speedOver(view, 500)) - 10) <= 0.1);
      await view.page.close();
    } finally {
      slow.close();
    }
  });

  test('in a second tab, each page runs and takes the keys of its own', async () => {
    const first = await freshPage();
    const second = await freshPage();
    await second.page.bringToFront();
    await second.page.keyboard.press('r');
    await waitForColumn(
      second,
      squareColumn,
      (picture) => same(span(picture, squareColumn)?.colour ?? blue, red) || 'not red',
      'red in the second tab',
    );
    await first.page.bringToFront();
    await first.page.keyboard.press('g');
    await waitForColumn(
      first,
      squareColumn,
      (picture) => same(span(picture, squareColumn)?.colour ?? blue, green) || 'not green',
      'green in the first tab',
    );
    assert.ok(Math.abs((await speedOver(first, 500)) - 10) <= 0.1);
  });
});

describe('the controls', () => {
  // HACK: Firefox ESR 140: the last Shift+Tab takes the focus into the browser's own controls,
  // and there it keeps it for every tab opened after, closed or not: their documents have no
  // focus, Enter on a button clicks nothing and a click in a frame gives it none. A person's click
  // in a page would take the focus back; the automation's clicks stay inside the page. So this
  // test has a browser of its own.
  test('Tab and Shift+Tab move the focus through the canvas and the colour buttons and out, the focus shows as a ring only then, and the keys still reach the program', async () => {
    const ownBrowser = await launchOwnBrowser();
    try {
      const view = await freshPage({}, server().url, ownBrowser);
      const focused = () => focusOf(view.page);
      assert.deepEqual(await focused(), { what: 'canvas', ring: false }, 'on load');
      const steps = [
        ['Tab', 'y'],
        ['Tab', 'g'],
        ['Tab', 'r'],
        ['Shift+Tab', 'g'],
        ['Shift+Tab', 'y'],
        ['Shift+Tab', 'canvas'],
      ];
      for (const [keys, expected] of steps) {
        if (keys === 'Shift+Tab') await view.page.keyboard.down('Shift');
        await view.page.keyboard.press('Tab');
        if (keys === 'Shift+Tab') await view.page.keyboard.up('Shift');
        assert.deepEqual(await focused(), { what: expected, ring: true }, `after ${keys}`);
      }
      const beside = onPage(view, 100, 100);
      await view.page.mouse.click(beside.x, beside.y);
      assert.deepEqual(
        await focused(),
        { what: 'canvas', ring: false },
        'after a click on the canvas',
      );
      await view.page.keyboard.press('Tab');
      await view.page.keyboard.down('Shift');
      await view.page.keyboard.press('Tab');
      await view.page.keyboard.up('Shift');
      assert.deepEqual(
        await focused(),
        { what: 'canvas', ring: true },
        'after Tab and Shift+Tab again',
      );
      await view.page.keyboard.down('Shift');
      await view.page.keyboard.press('Tab');
      await view.page.keyboard.up('Shift');
      assert.notEqual((await focused()).what, 'canvas', 'Shift+Tab did not leave the canvas');
      await view.page.keyboard.press('g');
      await waitForColumn(
        view,
        squareColumn,
        squareIn(green),
        'a green square after the focus left',
      );
    } finally {
      await ownBrowser.close();
    }
  });

  // A page framed by a page of another origin may be refused the focus until the visitor clicks
  // in it, and the keys go to the framing page meanwhile: here the framing page keeps the focus,
  // and the browser ignores a script's request for it but during a click or a tap.
  test('framed and refused the focus, it still draws, and the first key after a click in it reaches the program', async () => {
    const page = await (await browser()).newPage();
    try {
      await page.evaluateOnNewDocument(() => {
        const focusOfPage = HTMLElement.prototype.focus;
        HTMLElement.prototype.focus = function (...options) {
          if (navigator.userActivation.isActive) focusOfPage.apply(this, options);
        };
      });
      await page.setContent(
        `<input autofocus><iframe src="${server().url}" width="700" height="560"></iframe>`,
      );
      const frame = await (await page.$('iframe')).contentFrame();
      const view = { page, canvas: await frame.waitForSelector('canvas') };
      view.box = await view.canvas.boundingBox();
      await waitForColumn(
        view,
        squareColumn,
        squareIn(yellow),
        'the first picture in the frame',
        30000,
      );
      const beside = onPage(view, 100, 100);
      await page.mouse.click(beside.x, beside.y);
      await page.keyboard.press('g');
      await waitForColumn(
        view,
        squareColumn,
        squareIn(green),
        'a green square after a click and g',
      );
    } finally {
      await page.close();
    }
  });

  // A visitor on a slow network may move the focus before the program draws: it stays there.
  const focusedWhileLoading = [
    { tabs: 1, expected: { what: 'canvas', ring: true } },
    { tabs: 2, expected: { what: 'y', ring: true } },
  ];
  for (const { tabs, expected } of focusedWhileLoading) {
    test(`${tabs} Tab while the page loads leaves the focus on the ${expected.what} after the first picture`, async () => {
      const slow = await startServer({ holdAt: '<script id="program">' });
      try {
        const tabWhileHeld = async (page) => {
          for (let tab = 0; tab < tabs; ++tab) await page.keyboard.press('Tab');
          assert.deepEqual(await focusOf(page), expected, 'before the program started');
        };
        const view = await freshPage({ whileHeld: { server: slow, run: tabWhileHeld } }, slow.url);
        // The canvas would take the focus in the animation frame after the first picture.
        const frames = await view.page.evaluate(() => window.veltrandRecorder.animationFrames);
        await view.page.waitForFunction(
          (after) => window.veltrandRecorder.animationFrames > after + 2,
          {},
          frames,
        );
        assert.deepEqual(await focusOf(view.page), expected, 'after the first picture');
        await view.page.keyboard.press('g');
        await waitForColumn(
          view,
          squareColumn,
          squareIn(green),
          'a green square, the focus left where it was',
        );
      } finally {
        slow.close();
      }
    });
  }

  test('the colour buttons paint the square by click and by Enter and Space, as the keys do', async () => {
    const view = await freshPage();
    await view.page.click('button[data-key="r"]');
    await waitForColumn(view, squareColumn, squareIn(red), 'red after a click');
    await view.page.focus('button[data-key="g"]');
    await view.page.keyboard.press('Enter');
    await waitForColumn(view, squareColumn, squareIn(green), 'green after Enter');
    await view.page.focus('button[data-key="y"]');
    await view.page.keyboard.press(' ');
    await waitForColumn(view, squareColumn, squareIn(yellow), 'yellow after Space');
    assert.ok(Math.abs((await speedOver(view, 500)) - 10) <= 0.1, 'the buttons changed the speed');
  });

  test('axe-core finds nothing wrong with the page as it runs', async () => {
    const view = await freshPage();
    assert.deepEqual(await accessibilityViolations(view.page), []);
  });

  // Chromium shows its accessibility tree over the DevTools protocol; WebDriver BiDi shows none,
  // so in Firefox the names are read off the page alone.
  test('the canvas and the buttons say what they are to assistive technology', async () => {
    const view = await freshPage();
    const names = await view.page.evaluate(() => {
      const canvas = document.querySelector('canvas');
      return {
        canvas: canvas.getAttribute('aria-label'),
        description: document.getElementById(canvas.getAttribute('aria-describedby'))?.textContent,
        buttons: [...document.querySelectorAll('button')].map((button) =>
          button.textContent.trim(),
        ),
      };
    });
    assert.match(names.canvas, /yellow square.*red bar/);
    assert.match(names.description, /Drag the red bar.*y, g, r/s);
    assert.deepEqual(names.buttons, ['Yellow', 'Green', 'Red']);
    if (browserName === 'chromium') {
      const tree = await view.page.accessibility.snapshot();
      const found = [];
      const walk = (node) => {
        if (node.role === 'button' || node.role === 'application')
          found.push(`${node.role}: ${node.name}`);
        (node.children ?? []).forEach(walk);
      };
      walk(tree);
      assert.deepEqual(found, [
        `application: ${names.canvas}`,
        'button: Yellow',
        'button: Green',
        'button: Red',
      ]);
    }
  });
});

describe('GL failures', () => {
  test('with WebGL turned off, the page says so in place of the canvas and throws nothing', async () => {
    const withoutWebgl = await launchOwnBrowser({ webgl: false });
    try {
      const view = await openPage(withoutWebgl, server().url, { painted: false });
      await view.page.waitForSelector('#notice:not([hidden])', { timeout: 10000 });
      const shown = await view.page.evaluate(() => ({
        notice: document.getElementById('notice').textContent,
        canvas: document.querySelector('canvas').hidden,
        program: window.Module !== undefined,
      }));
      assert.match(shown.notice, /needs? WebGL|draws with WebGL/);
      assert.match(shown.notice, /turned it off|turned off/);
      assert.deepEqual(
        { canvas: shown.canvas, program: shown.program },
        { canvas: true, program: false },
      );
      await new Promise((resolve) => setTimeout(resolve, 500));
      assert.deepEqual(view.problems, []);
      const ticks = await view.page.evaluate(() => window.veltrandRecorder.ticks.length);
      assert.equal(ticks, 0, 'the program started without WebGL');
      assert.deepEqual(await accessibilityViolations(view.page), []);
    } finally {
      await withoutWebgl.close();
    }
  });

  // The canvas's context already lost when the page's script asks for it, or lost as the page's
  // script starts the program in it: the page says so as it does for a later loss. Each runs in
  // the page while its rest is held back.
  const lostAtStart = [
    {
      when: "before the page's script asks for it",
      whileHeld: () => {
        const context = document.getElementById('canvas').getContext('webgl');
        const lost = new Promise((resolve) =>
          context.canvas.addEventListener('webglcontextlost', resolve),
        );
        context.getExtension('WEBGL_lose_context').loseContext();
        return lost;
      },
    },
    {
      when: 'as the program starts',
      whileHeld: () => {
        let module;
        Object.defineProperty(window, 'Module', {
          get: () => module,
          set: (value) => {
            module = value;
            const context = document.getElementById('canvas').getContext('webgl');
            context.getExtension('WEBGL_lose_context').loseContext();
          },
        });
      },
    },
  ];
  for (const { when, whileHeld } of lostAtStart) {
    test(`with the context lost ${when}, the page says the picture was lost, with Reload`, async () => {
      const slow = await startServer({ holdAt: '<script id="program">' });
      try {
        const run = (page) => page.evaluate(whileHeld);
        const view = await freshPage(
          { painted: false, whileHeld: { server: slow, run } },
          slow.url,
        );
        await view.page.waitForSelector('#notice:not([hidden])', { timeout: 5000 });
        assert.match(
          await view.page.$eval('#notice', (notice) => notice.textContent),
          /picture was lost.*Reload/s,
        );
        assert.equal(
          await view.page.evaluate(() => document.activeElement.textContent),
          'Reload',
          'the focus is not on Reload',
        );
      } finally {
        slow.close();
      }
    });
  }

  test('with the context lost, the page says the picture was lost and how to get it back, and its Reload brings it back', async () => {
    const view = await freshPage();
    await view.page.evaluate(() => {
      window.loseContext = window.Module.context.getExtension('WEBGL_lose_context');
      window.loseContext.loseContext();
    });
    await view.page.waitForSelector('#notice:not([hidden])', { timeout: 5000 });
    assert.match(
      await view.page.$eval('#notice', (notice) => notice.textContent),
      /picture was lost.*Reload/s,
    );
    assert.equal(
      await view.page.evaluate(() => document.activeElement.textContent),
      'Reload',
      'the focus is not on Reload',
    );
    assert.deepEqual(await accessibilityViolations(view.page), []);
    await new Promise((resolve) => setTimeout(resolve, 500));
    await view.page.evaluate(() => window.loseContext.restoreContext());
    await new Promise((resolve) => setTimeout(resolve, 500));
    assert.equal(
      await view.page.$eval('#notice', (notice) => notice.hidden),
      false,
      'the notice went away with nothing drawn',
    );
    await Promise.all([
      view.page.waitForNavigation({ waitUntil: 'load' }),
      view.page.click('#notice button'),
    ]);
    await waitForFirstFrame(view.page, view.problems);
    view.box = await (await view.page.$('canvas')).boundingBox();
    view.canvas = await view.page.$('canvas');
    const square = span(await screenshot(view, squareColumn), squareColumn);
    assert.ok(square && same(square.colour, yellow), 'the picture did not come back after Reload');
  });
});

// Once visited, the page opens without the network, from what its service worker kept. Each test
// has a browser of its own, which it takes offline, and a server that it stops, which lets the
// browser's own cache keep nothing: Firefox offline would load the page from there.
describe('once visited', () => {
  // Opens the page and waits until its service worker controls it: the worker kept the files as it
  // installed, dropped the other caches as it activated, and then claimed the page, which the page
  // hears as controllerchange.
  async function visit(inBrowser, url) {
    const view = await freshPage({}, url, inBrowser);
    await view.page.evaluate(
      () =>
        new Promise((resolve, reject) => {
          if (navigator.serviceWorker.controller) resolve();
          navigator.serviceWorker.addEventListener('controllerchange', resolve);
          setTimeout(() => reject(new Error('no service worker controls the page in 30 s')), 30000);
        }),
    );
    return view;
  }

  // Each cache the page's origin holds, by name, with the SHA-256 of the page it keeps.
  function kept(view) {
    return view.page.evaluate(async () => {
      const kept = {};
      for (const name of await caches.keys()) {
        const page = await (await caches.open(name)).match('./');
        // None is null: undefined would leave the name out of what the test gets.
        if (!page) kept[name] = null;
        else {
          const digest = await crypto.subtle.digest('SHA-256', await page.arrayBuffer());
          kept[name] = [...new Uint8Array(digest)]
            .map((byte) => byte.toString(16).padStart(2, '0'))
            .join('');
        }
      }
      return kept;
    });
  }

  // Offline and with its server gone, the page reloads from what was kept, draws, and takes the
  // keys and the slider; the icons, which the page itself never asks for, are there too.
  async function reloadOffline(view, server) {
    await goOffline(view.page);
    server.close();
    await view.page.reload({ waitUntil: 'load' });
    await waitForFirstFrame(view.page, view.problems);
    view.canvas = await view.page.$('canvas');
    assert.equal(await view.page.evaluate(() => navigator.onLine), false, 'the browser is online');
    // The first frame noted may show before the canvas's first screenshot does, on a busy machine.
    await waitForPicture(view, sceneShown, 'the scene offline', 30000);
    await view.page.keyboard.press('g');
    await waitForColumn(view, squareColumn, squareIn(green), 'a green square offline');
    await moveTo(view, barColumn, 10);
    await press(view);
    await moveTo(view, barColumn, 240, 8);
    await release(view);
    await waitForColumn(
      view,
      barColumn,
      (picture) => barAt(picture, 240),
      'the bar at 240 offline',
    );
    const icons = await view.page.evaluate(() =>
      Promise.all(
        ['icon-192.png', 'icon-512.png'].map(async (icon) => {
          try {
            const { width, height } = await createImageBitmap(await (await fetch(icon)).blob());
            return `${width}x${height}`;
          } catch (error) {
            return `${icon}: ${error}`;
          }
        }),
      ),
    );
    assert.deepEqual(icons, ['192x192', '512x512'], 'the icons offline');
  }

  test('offline, a reload draws the scene, the keys and the slider work, and the icons are there', async () => {
    const ownBrowser = await launchOwnBrowser();
    const own = await startServer({ keptBy: 'the page alone' });
    try {
      await reloadOffline(await visit(ownBrowser, own.url), own);
    } finally {
      own.close();
      await ownBrowser.close();
    }
  });

  // The worker is not changed between the visits: the new version is kept as it is served, not
  // when the browser gets round to installing a new worker.
  test('a new version served shows at the next visit, is kept as it loads, alone, and offline', async () => {
    const root = mkdtempSync(join(tmpdir(), 'veltrand-versions-'));
    const files = [
      'index.html',
      'manifest.webmanifest',
      'icon-192.png',
      'icon-512.png',
      'service-worker.js',
    ];
    for (const file of files) cpSync(join(webRoot, file), join(root, file));
    const served = () => readFileSync(join(root, 'index.html'), 'utf8');
    const servedDigest = () => createHash('sha256').update(served()).digest('hex');
    const ownBrowser = await launchOwnBrowser();
    const own = await startServer({ root, keptBy: 'the page alone' });
    try {
      // A cache that an earlier worker left, from a document of the same origin that has none.
      const before = await ownBrowser.newPage();
      await before.goto(new URL('icon-192.png', own.url).href);
      await before.evaluate(() => caches.open('veltrand-0123456789abcdef'));
      await before.close();
      const first = await visit(ownBrowser, own.url);
      assert.deepEqual(await kept(first), { veltrand: servedDigest() }, 'kept at the first visit');
      await first.page.close();
      const text = served();
      assert.ok(text.includes('close the tab to quit'), 'the page holds no help to change');
      writeFileSync(
        join(root, 'index.html'),
        text.replace('close the tab to quit', 'close the tab to quit, version 2'),
      );
      const next = await freshPage({}, own.url, ownBrowser);
      const help = () => next.page.$eval('#help', (element) => element.textContent);
      assert.match(await help(), /version 2/, 'the next visit shows the version before');
      assert.deepEqual(await kept(next), { veltrand: servedDigest() }, 'kept at the next visit');
      await reloadOffline(next, own);
      assert.match(await help(), /version 2/, 'offline, the version before came back');
    } finally {
      own.close();
      await ownBrowser.close();
      rmSync(root, { recursive: true });
    }
  });

  // HACK: Firefox ESR 153 offers no installability check: Chromium's, over the DevTools protocol.
  test(
    "passes Chromium's check for an installable page, its icons at their sizes, in the page's colours",
    { skip: browserName === 'firefox' && "Chromium's check" },
    async () => {
      const view = await freshPage();
      const session = await view.page.createCDPSession();
      const { installabilityErrors } = await session.send('Page.getInstallabilityErrors');
      assert.deepEqual(installabilityErrors, []);
      const { url, data } = await session.send('Page.getAppManifest');
      const manifest = JSON.parse(data);
      for (const icon of manifest.icons) {
        const png = pictureFromPng(
          Buffer.from(await (await fetch(new URL(icon.src, url))).arrayBuffer()),
        );
        assert.equal(`${png.width}x${png.height}`, icon.sizes, `${icon.src}'s size`);
      }
      const colours = await view.page.evaluate(() => ({
        ground: getComputedStyle(document.body).backgroundColor,
        theme: document.querySelector('meta[name="theme-color"]').content,
      }));
      const rgb = (hex) =>
        `rgb(${[1, 3, 5].map((at) => parseInt(hex.slice(at, at + 2), 16)).join(', ')})`;
      assert.deepEqual(
        [rgb(manifest.background_color), rgb(manifest.theme_color), rgb(colours.theme)],
        [colours.ground, colours.ground, colours.ground],
      );
    },
  );

  test('opened from a file, where no service worker is allowed, it draws with nothing in the console', async () => {
    const view = await freshPage({}, `file://${join(webRoot, 'index.html')}`);
    const picture = await screenshot(view);
    assert.deepEqual(differencesFromScene(picture, span(picture, squareColumn).top), []);
    await new Promise((resolve) => setTimeout(resolve, 500));
    assert.equal(await view.page.evaluate(() => navigator.serviceWorker?.controller ?? null), null);
    assert.deepEqual(view.problems, []);
  });
});

describe('without JavaScript', () => {
  test('the page says in words that the program needs it, in place of the canvas and its controls', async () => {
    const withoutJavascript = await launchOwnBrowser({ javascript: false });
    try {
      const page = await withoutJavascript.newPage();
      await page.goto(server().url, { waitUntil: 'load' });
      const shown = await page.evaluate(() => {
        const showing = (element) => element.getClientRects().length > 0;
        return {
          words: [...document.querySelectorAll('.notice')]
            .filter(showing)
            .map((notice) => notice.textContent.replace(/\s+/g, ' ')),
          canvas: showing(document.querySelector('canvas')),
          controls: showing(document.getElementById('controls')),
        };
      });
      assert.equal(shown.words.length, 1, `the words shown: ${JSON.stringify(shown.words)}`);
      assert.match(shown.words[0], /needs JavaScript.*turned it off|needs JavaScript.*turned off/);
      assert.deepEqual(
        { canvas: shown.canvas, controls: shown.controls },
        { canvas: false, controls: false },
      );
    } finally {
      await withoutJavascript.close();
    }
  });
});

describe('the harness', () => {
  // Fake browsers, empty scripts in folders that stand for the PATH's.
  const folder = mkdtempSync(join(tmpdir(), 'veltrand-browsers-'));
  const fake = (path, executable = true) => {
    mkdirSync(join(folder, path, '..'), { recursive: true });
    writeFileSync(join(folder, path), '#!/bin/sh\n');
    chmodSync(join(folder, path), executable ? 0o755 : 0o644);
    return join(folder, path);
  };
  const esr = fake('both/firefox-esr');
  fake('both/firefox');
  const plain = fake('plain/firefox');
  const chromium = fake('chromium/chromium');
  fake('unrunnable/chromium', false);
  const elsewhere = fake('elsewhere/my-chromium');
  const path = (...folders) => folders.map((name) => join(folder, name)).join(':');
  const finds = [
    {
      what: 'Chromium on the PATH',
      name: 'chromium',
      env: { PATH: path('both', 'chromium') },
      found: chromium,
    },
    {
      what: "Chromium where $VELTRAND_CHROMIUM points, before the PATH's",
      name: 'chromium',
      env: { PATH: path('chromium'), VELTRAND_CHROMIUM: elsewhere },
      found: elsewhere,
    },
    {
      what: 'firefox-esr before firefox',
      name: 'firefox',
      env: { PATH: path('plain', 'both') },
      found: esr,
    },
    {
      what: 'firefox where there is no firefox-esr',
      name: 'firefox',
      env: { PATH: path('chromium', 'plain') },
      found: plain,
    },
    {
      what: 'no Chromium in a folder that only holds a file of its name',
      name: 'chromium',
      env: { PATH: path('unrunnable', 'both') },
      error:
        /no chromium: \$VELTRAND_CHROMIUM is not set, and no chromium in the PATH's .*unrunnable.*both/,
    },
    {
      what: 'no Firefox, with where it looked',
      name: 'firefox',
      env: { PATH: path('chromium') },
      error:
        /no firefox: \$VELTRAND_FIREFOX is not set, and no firefox-esr or firefox in the PATH's .*chromium$/,
    },
    {
      what: 'no Firefox where $VELTRAND_FIREFOX points at nothing',
      name: 'firefox',
      env: { PATH: path('both'), VELTRAND_FIREFOX: join(folder, 'gone') },
      error: /no firefox: \$VELTRAND_FIREFOX names .*gone, which is no program/,
    },
  ];
  for (const { what, name, env, found, error } of finds) {
    test(`finds ${what}`, () => {
      if (error) assert.throws(() => findBrowser(name, env), error);
      else assert.equal(findBrowser(name, env), found);
    });
  }
  after(() => rmSync(folder, { recursive: true }));
});
