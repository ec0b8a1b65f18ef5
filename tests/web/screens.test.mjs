// The browser game on screens of every kind: a drawing buffer of the canvas's device pixels at
// every ratio and after the ratio changes, a field that shrinks to fit a small window, all of it
// in sight, full screen with the field letterboxed, and on a touch screen the four controls
// that turn, thrust and fire, together.
import { after, before, describe, test } from 'node:test';
import assert from 'node:assert/strict';
import { BrowserName, ViewSide, canvasPicture, clickCanvas, decodePng, expectedTitle, openGame, pixel, sleep, startBrowser, waitForPicture } from './harness.mjs';

const isWhite = ([r, g, b]) => r >= 200 && g >= 200 && b >= 200;
const isOrange = ([r, g, b]) => r >= 200 && g >= 150 && g <= 230 && b <= 60;
const TitleLikeness = 3;  // mean difference per channel, out of 255

function meanDifference(a, b) {
  if (a.width !== b.width || a.height !== b.height) return Infinity;
  let sum = 0;
  for (let i = 0; i < a.rgb.length; ++i) sum += Math.abs(a.rgb[i] - b.rgb[i]);
  return sum / a.rgb.length;
}

// The pixels that pass the test within reach of the picture's centre, reach in game pixels.
function pixelsNear(picture, test, reach = 26) {
  const scale = picture.width / ViewSide;
  const centre = picture.width / 2;
  const found = new Set();
  for (let y = Math.floor(centre - reach * scale); y <= centre + reach * scale; ++y) {
    for (let x = Math.floor(centre - reach * scale); x <= centre + reach * scale; ++x) {
      if (test(pixel(picture, x, y))) found.add(y * picture.width + x);
    }
  }
  return found;
}

function countAll(picture, test) {
  let count = 0;
  for (let y = 0; y < picture.height; ++y) for (let x = 0; x < picture.width; ++x) if (test(pixel(picture, x, y))) ++count;
  return count;
}

// The ship outline's width in pixels: the median over its pixels of the shorter white run
// through each, across and down.
function lineWidth(picture, pixels) {
  const run = (i, step) => {
    let length = 1;
    for (let j = i + step; pixels.has(j); j += step) ++length;
    for (let j = i - step; pixels.has(j); j -= step) ++length;
    return length;
  };
  const widths = [...pixels].map((i) => Math.min(run(i, 1), run(i, picture.width))).sort((a, b) => a - b);
  return widths[Math.floor(widths.length / 2)];
}

const overlap = (a, b) => {
  const shared = [...a].filter((i) => b.has(i)).length;
  return shared / (a.size + b.size - shared);
};

// The canvas's place and sizes, and whether the page scrolls either way.
const layout = (game) => game.page.evaluate(() => {
  const canvas = document.getElementById('canvas');
  const box = canvas.getBoundingClientRect();
  const page = document.scrollingElement;
  return {
    left: box.left, top: box.top, right: box.right, bottom: box.bottom, css: box.width, cssHeight: box.height,
    buffer: canvas.width, bufferHeight: canvas.height, innerWidth, innerHeight,
    scrolls: page.scrollWidth > innerWidth || page.scrollHeight > innerHeight,
    scrollsAcross: page.scrollWidth > innerWidth,
  };
});

let session;
before(async () => { session = await startBrowser(); });
after(async () => { await session?.close(); });

describe('dense screens', () => {
  for (const ratio of [1, 1.5, 2, 3]) {
    test(`at ${ratio} device pixels to the CSS pixel the canvas draws at every one of them`, async () => {
      const game = await openGame(session, { pixelRatio: ratio });
      try {
        const side = Math.round(ViewSide * ratio);
        await game.page.waitForFunction((s) => document.getElementById('canvas').width === s, { timeout: 5000 }, side);
        const sizes = await layout(game);
        assert.deepEqual([sizes.css, sizes.cssHeight, sizes.buffer, sizes.bufferHeight], [ViewSide, ViewSide, side, side]);
        const expected = expectedTitle(side);
        const picture = await waitForPicture(game, (p) => meanDifference(p, expected) < TitleLikeness);
        assert.ok(meanDifference(picture, expected) < TitleLikeness,
          `the title at ${side} pixels: mean difference ${meanDifference(picture, expected).toFixed(2)}`);
        // The game view: the ship's 3-pixel outline as wide as the ratio makes it.
        await clickCanvas(game);
        const view = await waitForPicture(game, (p) => pixelsNear(p, isWhite).size > 20 * ratio);
        const width = lineWidth(view, pixelsNear(view, isWhite));
        assert.ok(width >= Math.floor(3 * ratio) && width <= Math.ceil(3 * ratio), `the outline is ${width} pixels wide`);
        assert.deepEqual(game.errors, []);
      } finally {
        await game.page.close();
      }
    });
  }

  test('when the ratio changes, as a zoom or another screen changes it, the canvas follows', async () => {
    const game = await openGame(session, { pixelRatio: 1 });
    try {
      await game.page.setViewport({ width: 640, height: 640, deviceScaleFactor: 2 });
      await game.page.waitForFunction(() => document.getElementById('canvas').width === 1024, { timeout: 5000 });
      const expected = expectedTitle(2 * ViewSide);
      const picture = await waitForPicture(game, (p) => meanDifference(p, expected) < TitleLikeness);
      assert.ok(meanDifference(picture, expected) < TitleLikeness, 'the title redrawn at 1024 pixels');
    } finally {
      await game.page.close();
    }
  });
});

describe('small windows', () => {
  for (const [width, height] of [[400, 640], [640, 400], [320, 480]]) {
    test(`in a window of ${width} x ${height} the field shrinks, square, all of it in sight`, async () => {
      const game = await openGame(session, { width, height });
      try {
        const sizes = await layout(game);
        // The text below the window may lie past a short screen's bottom; nothing goes past its side.
        assert.ok(!sizes.scrollsAcross, `the page scrolls sideways: ${JSON.stringify(sizes)}`);
        assert.ok(sizes.css < ViewSide && sizes.css === sizes.cssHeight, `the canvas is ${sizes.css} x ${sizes.cssHeight}`);
        assert.ok(sizes.left >= 0 && sizes.right <= width && sizes.top >= 0 && sizes.bottom <= height, JSON.stringify(sizes));
        const expected = expectedTitle(sizes.buffer);
        const picture = await waitForPicture(game, (p) => meanDifference(p, expected) < TitleLikeness);
        assert.ok(meanDifference(picture, expected) < TitleLikeness, 'the whole title, smaller');
      } finally {
        await game.page.close();
      }
    });
  }
});

describe('full screen', () => {
  test('the button puts the field over the screen, letterboxed, and takes it back', async () => {
    const game = await openGame(session, { width: 800, height: 600 });
    try {
      assert.equal(await game.page.$('#touch button:not([hidden])').then((b) => b && b.isVisible()), false,
        'no touch controls without touch');
      const windowed = await layout(game);
      await game.page.click('#fullscreen');
      await game.page.waitForFunction(() => document.fullscreenElement?.id === 'stage', { timeout: 5000 });
      // The screen is the page's viewport in Chromium's headless mode, the display's in Firefox.
      await game.page.waitForFunction(() => document.getElementById('canvas').width === Math.min(innerWidth, innerHeight),
        { timeout: 5000 });
      const sizes = await layout(game);
      const side = Math.min(sizes.innerWidth, sizes.innerHeight);
      const left = (sizes.innerWidth - side) / 2;
      assert.deepEqual([sizes.left, sizes.top, sizes.css, sizes.buffer], [left, (sizes.innerHeight - side) / 2, side, side]);
      assert.ok(left > 0, 'a screen wider than high has bars at its sides');
      const screen = decodePng(await game.page.screenshot({ type: 'png' }));
      let bars = 0;
      for (let y = 0; y < side; y += 7) {
        for (const x of [0, Math.floor(left / 2), left - 1, left + side, Math.floor(left * 1.5 + side), sizes.innerWidth - 1]) {
          if (pixel(screen, x, y).some((v) => v > 8)) ++bars;
        }
      }
      assert.equal(bars, 0, 'the bars beside the field are black');
      const expected = expectedTitle(side);
      const picture = await waitForPicture(game, (p) => meanDifference(p, expected) < TitleLikeness);
      assert.ok(meanDifference(picture, expected) < TitleLikeness, `the title at ${side} pixels`);
      await game.page.evaluate(() => document.exitFullscreen());
      await game.page.waitForFunction((side) => document.getElementById('canvas').width === side, { timeout: 5000 },
        windowed.buffer);
    } finally {
      await game.page.close();
    }
  });
});

describe('a touch screen', () => {
  let game;
  let touches = null;  // Chromium's own touch input; null where the browser's driver has none
  before(async () => {
    game = await openGame(session, { width: 390, height: 844, touch: true });
    if (BrowserName === 'chromium') touches = await game.page.createCDPSession();
  });
  after(async () => { await game?.page.close(); });

  // The touches down (or moved) at once, each at the centre of its element: [id, selector].
  const centreOf = async (selector) => {
    const box = await (await game.page.$(selector)).boundingBox();
    return { x: box.x + box.width / 2, y: box.y + box.height / 2 };
  };
  const touch = async (type, points) => touches.send('Input.dispatchTouchEvent', { type, touchPoints: points });
  const hold = async (selectors, ms) => {
    const points = [];
    for (const [i, selector] of selectors.entries()) points.push({ ...(await centreOf(selector)), id: i + 1 });
    await touch('touchStart', points);
    await sleep(ms);
    const picture = await canvasPicture(game);
    await touch('touchEnd', []);
    return picture;
  };
  const button = (name) => `aria/${name}[role="button"]`;

  test('the field fits, and Left, Right, Thrust and Fire are buttons within the screen', async (t) => {
    if (!touches) return t.skip(`${BrowserName}'s WebDriver BiDi driver offers no touch emulation`);
    const sizes = await layout(game);
    assert.ok(!sizes.scrolls, `the page scrolls: ${JSON.stringify(sizes)}`);
    assert.ok(sizes.left >= 0 && sizes.right <= 390 && sizes.css === sizes.cssHeight, JSON.stringify(sizes));
    for (const name of ['Left', 'Right', 'Thrust', 'Fire']) {
      const found = await game.page.$(`aria/${name}[role="button"]`);
      assert.ok(found, `a button named ${name}`);
      const box = await found.boundingBox();
      assert.ok(box.x >= 0 && box.x + box.width <= 390 && box.y >= sizes.bottom && box.y + box.height <= 844,
        `${name} at ${JSON.stringify(box)}`);
    }
    const how = await game.page.$eval('#how', (p) => p.textContent);
    assert.match(how, /Tap/);
    assert.doesNotMatch(how, /Ctrl|arrow/);
  });

  test('a tap starts a game, and the controls turn, thrust and fire, together too', async (t) => {
    if (!touches) return t.skip(`${BrowserName}'s WebDriver BiDi driver offers no touch emulation`);
    const canvasCentre = await centreOf('#canvas');
    await touch('touchStart', [{ ...canvasCentre, id: 1 }]);
    await touch('touchEnd', []);
    await game.page.waitForFunction(() => document.title === 'Vexmoor -- Score: 0', { timeout: 10000 });
    const start = await waitForPicture(game, (p) => pixelsNear(p, isWhite).size > 10);
    const ship = pixelsNear(start, isWhite);
    assert.ok(ship.size > 10, 'the ship at the centre');

    const turned = pixelsNear(await hold([button('Left')], 400), isWhite);
    assert.ok(overlap(ship, turned) < 0.5, `Left turns the ship: overlap ${overlap(ship, turned).toFixed(2)}`);

    const both = await hold([button('Right'), button('Fire')], 600);
    const turnedBack = pixelsNear(both, isWhite);
    assert.ok(overlap(turned, turnedBack) < 0.5, 'Right turns it while Fire is held');
    assert.ok(countAll(both, isOrange) > 0, 'Fire shoots while Right is held');

    const before = await canvasPicture(game);
    await hold([button('Thrust')], 700);
    await sleep(300);
    const moved = pixelsNear(await canvasPicture(game), isWhite);
    assert.ok(overlap(pixelsNear(before, isWhite), moved) < 0.3, 'Thrust moves the ship from the centre');
    assert.deepEqual(game.errors, []);
  });
});
