// The browser build on the hosts and networks players meet: a strict Content-Security-Policy, a
// download cut halfway, a slow network, a portal that frames the page at the game's size, a
// screen reader and the keyboard's focus, and a second visit.
import { after, before, describe, test } from 'node:test';
import assert from 'node:assert/strict';
import { readFileSync } from 'node:fs';
import { join } from 'node:path';
import {
  BrowserName, BuildFolder, PageFiles, ViewSide, clickCanvas, decodePng, expectedTitle, openGame, pixel, sleep, startBrowser,
  waitForPicture,
} from './harness.mjs';
import { serve } from './serve.mjs';

// The policy careful hosts send: nothing inline, nothing from elsewhere, WebAssembly allowed.
const StrictPolicy = "default-src 'self'; script-src 'self' 'wasm-unsafe-eval'";
const HoldMs = 20000;  // the longest a test's server keeps a download waiting
const FrameSide = 512;  // CSS pixels: a portal's frame of the game's own size
const SecondVisitBytes = 2000;  // a visit with everything cached is answered with headers alone

let session;
before(async () => { session = await startBrowser(); });
after(async () => { await session?.close(); });

// What the page shows below the picture: the line in place of a game, the loading line, and
// whether it promises a game.
function pageLines(page) {
  return page.evaluate(() => {
    const visible = (id) => {
      const element = document.getElementById(id);
      return !!element && !element.hidden && getComputedStyle(element).display !== 'none' &&
        getComputedStyle(element).visibility !== 'hidden';
    };
    return {
      status: visible('status') ? document.getElementById('status').textContent : '',
      loading: visible('loading') ? document.getElementById('loading').textContent.trim() : '',
      promises: visible('keys') || visible('sound-note'),
    };
  });
}

// An answer that sends a file's headers and its first part at once, and the rest only when the
// test lets it (or when HoldMs is up); or, cut, never: the connection then breaks.
function heldAnswer(bytes, { part = 0.5, cut = false } = {}) {
  let release;
  const released = new Promise((done) => { release = done; });
  const answer = (request, response) => {
    response.writeHead(200, { 'Content-Type': 'application/octet-stream', 'Content-Length': bytes.length, 'Cache-Control': 'no-store' });
    const split = Math.floor(bytes.length * part);
    response.write(bytes.subarray(0, split));
    if (cut) {
      setTimeout(() => response.socket?.destroy(), 50);
      return;
    }
    const timer = setTimeout(release, HoldMs);
    released.then(() => {
      clearTimeout(timer);
      response.end(bytes.subarray(split));
    });
  };
  return { answer, release: () => release() };
}

const fileBytes = (name) => readFileSync(join(BuildFolder, name));

describe('a host that sends a strict Content-Security-Policy', () => {
  test('the page is laid out, the title is drawn, a click starts a game, and nothing is refused', async () => {
    session.headers['Content-Security-Policy'] = StrictPolicy;
    const game = await openGame(session);
    try {
      const layout = await game.page.evaluate(() => ({
        main: getComputedStyle(document.querySelector('main')).display,
        background: getComputedStyle(document.body).backgroundColor,
      }));
      assert.equal(layout.main, 'flex', 'the style sheet is applied');
      assert.equal(layout.background, 'rgb(0, 0, 0)');
      await clickCanvas(game);
      await game.page.waitForFunction(() => document.title.startsWith('Vexmoor -- Score: '), { timeout: 10000 });
      assert.deepEqual(await game.page.evaluate(() => window.vexmoorTap.refused), []);
      assert.deepEqual(game.errors, []);
    } finally {
      delete session.headers['Content-Security-Policy'];
      await game.page.close();
    }
  });
});

describe('a download cut halfway', () => {
  for (const file of ['vexmoor.wasm', 'vexmoor.data', 'vexmoor.js']) {
    test(`${file}: the page names it in plain words and promises no game`, async () => {
      session.overrides.set(`/${file}`, heldAnswer(fileBytes(file), { cut: true }).answer);
      const game = await openGame(session, { drawn: false });
      try {
        await game.page.waitForFunction(() => !document.getElementById('status').hidden, { timeout: 15000 });
        const { status, promises } = await pageLines(game.page);
        assert.ok(status.includes(file), `the page says "${status}"`);
        assert.doesNotMatch(status, /TypeError|Failed to fetch|Content-Length|NetworkError|header/);
        assert.equal(promises, false, 'no promise of a game');
      } finally {
        session.overrides.delete(`/${file}`);
        await game.page.close();
      }
    });
  }
});

describe('a slow network', () => {
  test('the page shows its progress, promises nothing yet, and a click made meanwhile starts the game', async () => {
    const data = fileBytes('vexmoor.data');
    const wasm = fileBytes('vexmoor.wasm');
    const held = heldAnswer(data);
    session.overrides.set('/vexmoor.data', held.answer);
    const game = await openGame(session, { drawn: false });
    try {
      const half = wasm.length + Math.floor(data.length / 2);
      await game.page.waitForFunction((least) => document.getElementById('progress').value >= least, { timeout: 15000 }, half);
      const bar = await game.page.$eval('#progress', (p) => ({ value: p.value, max: p.max }));
      assert.equal(bar.max, wasm.length + data.length, 'the whole of the program and the data');
      assert.ok(bar.value < bar.max, `${bar.value} of ${bar.max} bytes`);
      const waiting = await pageLines(game.page);
      assert.match(waiting.loading, /^Loading the game: \d+\.\d of \d+\.\d MB\.$/);
      assert.equal(waiting.promises, false, 'no promise of a game while it loads');
      await clickCanvas(game);
      await game.page.waitForFunction(() => /click starts it/.test(document.getElementById('loading').textContent), { timeout: 5000 });
      held.release();
      await game.page.waitForFunction(() => document.title === 'Vexmoor -- Score: 0', { timeout: 15000 });
      const playing = await pageLines(game.page);
      assert.equal(playing.loading, '', 'the loading line is gone');
      assert.equal(playing.promises, true, 'the keys are told');
      assert.deepEqual(game.errors, []);
    } finally {
      held.release();
      session.overrides.delete('/vexmoor.data');
      await game.page.close();
    }
  });
});

// The canvas's context lost as a GPU reset loses it, and given back, through WebGL's own
// extension for it.
const loseContext = (game) => game.page.evaluate(() => {
  const canvas = document.getElementById('canvas');
  const gl = canvas.getContext('webgl2') || canvas.getContext('webgl');
  window.vexmoorLoss = gl.getExtension('WEBGL_lose_context');
  window.vexmoorLoss.loseContext();
  return gl.isContextLost();
});
const restoreContext = (game) => game.page.evaluate(() => window.vexmoorLoss.restoreContext());
const RestoreWaitMs = 3000;  // the page's wait for a lost context before it says it is gone

// The state the game set in the canvas's context, as WebGL reports it.
const contextState = (game) => game.page.evaluate(() => {
  const canvas = document.getElementById('canvas');
  const gl = canvas.getContext('webgl2') || canvas.getContext('webgl');
  return {
    blend: gl.isEnabled(gl.BLEND), depthTest: gl.isEnabled(gl.DEPTH_TEST),
    blendFactors: [gl.getParameter(gl.BLEND_SRC_RGB), gl.getParameter(gl.BLEND_DST_RGB)],
    clear: Array.from(gl.getParameter(gl.COLOR_CLEAR_VALUE)), depthWrites: gl.getParameter(gl.DEPTH_WRITEMASK),
    viewport: Array.from(gl.getParameter(gl.VIEWPORT)),
  };
});

function meanDifference(picture, expected) {
  let sum = 0;
  for (let i = 0; i < picture.rgb.length; ++i) sum += Math.abs(picture.rgb[i] - expected.rgb[i]);
  return sum / picture.rgb.length;
}

// White pixels within reach of the field's centre, where a new game's ship sits.
function shipPixels(picture) {
  const Reach = 26;
  let count = 0;
  for (let y = ViewSide / 2 - Reach; y <= ViewSide / 2 + Reach; ++y) {
    for (let x = ViewSide / 2 - Reach; x <= ViewSide / 2 + Reach; ++x) {
      if (pixel(picture, x, y).every((v) => v >= 200)) ++count;
    }
  }
  return count;
}

describe('a lost WebGL context', () => {
  test('given back, the title is drawn again; lost in play, the game goes on and is drawn again', async () => {
    const game = await openGame(session);
    try {
      const title = expectedTitle();
      await waitForPicture(game, (p) => meanDifference(p, title) < 2);
      const state = await contextState(game);
      const lostAt = Date.now();
      assert.equal(await loseContext(game), true, 'the context is lost');
      await restoreContext(game);
      let difference = Infinity;
      await waitForPicture(game, (p) => (difference = meanDifference(p, title)) < 2);
      assert.ok(difference < 2, `the title again: mean difference ${difference.toFixed(2)} levels`);
      assert.deepEqual(await contextState(game), state, 'the state the game set is back');
      // Lost again on the title, a click starts a game meanwhile, and the ship fires.
      await loseContext(game);
      await clickCanvas(game);
      await game.page.waitForFunction(() => document.title === 'Vexmoor -- Score: 0', { timeout: 10000 });
      await game.page.keyboard.down('Control');
      await sleep(200);
      await game.page.keyboard.up('Control');
      await restoreContext(game);
      const field = await waitForPicture(game, (p) => shipPixels(p) > 20 && pixel(p, 10, 10).every((v) => v < 30));
      assert.ok(shipPixels(field) > 20, 'the ship is drawn at the centre');
      assert.ok(pixel(field, 10, 10).every((v) => v < 30), 'on the black field');
      // Nothing is to happen here: the page must not say, once its wait is over, that the
      // context it got back is gone.
      await sleep(Math.max(0, lostAt + RestoreWaitMs + 500 - Date.now()));
      assert.equal(await game.page.$eval('#status', (s) => s.hidden), true, 'the page says nothing is wrong');
      assert.deepEqual(game.errors, []);
    } finally {
      await game.page.close();
    }
  });

  test('not given back, the page says so in one line', async () => {
    const game = await openGame(session);
    try {
      await loseContext(game);
      await game.page.waitForFunction(() => !document.getElementById('status').hidden, { timeout: 15000 });
      const { status, promises } = await pageLines(game.page);
      assert.match(status, /load the page again/);
      assert.doesNotMatch(status, /\n/);
      assert.equal(promises, false);
      assert.deepEqual(game.errors, []);
    } finally {
      await game.page.close();
    }
  });
});

describe('a portal that frames the page at the game size, on another origin', () => {
  let portal;
  before(async () => {
    const html = (url) => `<!doctype html><meta charset="utf-8"><title>Portal</title>
<style>body { margin: 0; background: #444; } iframe { border: 0; width: ${FrameSide}px; height: ${FrameSide}px; display: block; margin: 20px; }</style>
<p>Games of the week</p><iframe id="game" src="${url}"></iframe>`;
    const overrides = new Map([['/portal.html', Buffer.from(html(session.url))]]);
    portal = await serve(BuildFolder, 0, overrides);
  });
  after(async () => {
    portal?.server.closeAllConnections();  // the browser keeps its connections open, and stays
    await new Promise((done) => portal?.server.close(done));
  });

  test('the whole window fits the frame, and the caption shows the score above the picture', async () => {
    const game = await openGame(session, { url: new URL('portal.html', portal.url).href, drawn: false });
    try {
      const frame = await (await game.page.waitForSelector('#game')).contentFrame();
      await frame.waitForFunction(() => window.vexmoorTap.firstDraw !== null, { timeout: 30000 });
      const inFrame = await frame.evaluate(() => {
        const edges = (id) => {
          const box = document.getElementById(id)?.getBoundingClientRect();
          return box ? [box.left, box.top, box.right, box.bottom] : null;
        };
        return { caption: edges('caption'), canvas: edges('canvas'), text: document.getElementById('caption')?.textContent };
      });
      const [left, top, right, bottom] = inFrame.canvas;
      assert.ok(left >= 0 && top >= 0 && right <= FrameSide && bottom <= FrameSide, `the canvas is at ${inFrame.canvas}`);
      assert.ok(right - left >= FrameSide * 0.9, `the canvas is ${right - left} pixels wide`);
      assert.ok(inFrame.caption && inFrame.caption[3] <= top && inFrame.caption[1] >= 0, `the caption at ${inFrame.caption} is above the canvas`);
      assert.equal(inFrame.text, 'Vexmoor');
      const canvas = await frame.$('#canvas');
      const box = await canvas.boundingBox();
      await game.page.mouse.click(box.x + 100, box.y + 100);
      await frame.waitForFunction(() => document.getElementById('caption').textContent === 'Vexmoor -- Score: 0', { timeout: 10000 });
      assert.equal(await frame.evaluate(() => document.title), 'Vexmoor -- Score: 0', 'the caption stays the title too');
      // The click gave the game the keyboard: a key reaches the game's page, and the portal does not scroll.
      await game.page.keyboard.down('ArrowDown');
      await frame.waitForFunction(() => window.vexmoorTap.keyDowns.some((k) => k.key === 'ArrowDown'), { timeout: 5000 });
      await game.page.keyboard.up('ArrowDown');
      assert.equal(await game.page.evaluate(() => window.scrollY), 0, 'the portal stays where it was');
      assert.deepEqual(game.errors, []);
    } finally {
      await game.page.close();
    }
  });
});

describe('a player who uses the keyboard or a screen reader', () => {
  test('Tab shows where the focus is', async () => {
    const game = await openGame(session);
    try {
      await game.page.keyboard.press('Tab');
      assert.equal(await game.page.evaluate(() => document.activeElement?.id), 'canvas', 'Tab reaches the picture');
      // The ring drawn around the picture, outside it, in the note's yellow.
      const box = await game.canvas.boundingBox();
      const ring = await game.page.screenshot({ clip: { x: box.x - 6, y: box.y + 200, width: 6, height: 8 } });
      const picture = decodePng(ring);
      let yellow = 0;
      for (let y = 0; y < picture.height; ++y) {
        for (let x = 0; x < picture.width; ++x) {
          const [r, g, b] = pixel(picture, x, y);
          if (r > 200 && g > 150 && b < 80) ++yellow;
        }
      }
      assert.ok(yellow >= picture.height, `${yellow} pixels of the ring left of the picture`);
    } finally {
      await game.page.close();
    }
  });

  test('the picture has a name, and the caption is a line that is read out', async (t) => {
    if (BrowserName === 'firefox') {
      t.skip('puppeteer reads the accessibility tree over the Chrome DevTools Protocol only');
      return;
    }
    const game = await openGame(session);
    try {
      await clickCanvas(game);
      await game.page.waitForFunction(() => document.title === 'Vexmoor -- Score: 0', { timeout: 10000 });
      const tree = await game.page.accessibility.snapshot({ interestingOnly: false });
      const nodes = [];
      const walk = (node) => { nodes.push(node); for (const child of node.children ?? []) walk(child); };
      walk(tree);
      const picture = nodes.find((node) => node.role === 'application');
      assert.ok(picture, 'the picture is in the tree');
      assert.equal(picture.name, 'Vexmoor -- Score: 0');
      assert.match(picture.description ?? '', /Click the picture to start a game/);
      const caption = nodes.find((node) => node.role === 'heading' && node.name === 'Vexmoor -- Score: 0');
      assert.ok(caption, 'the caption is a heading with the score');
      assert.equal(await game.page.$eval('#caption', (c) => c.getAttribute('aria-live')), 'polite', 'read out as it changes');
    } finally {
      await game.page.close();
    }
  });
});

// The system stops the page's sound, as it does when another program takes the device or a call
// comes in: the game's audio contexts are suspended, and their state reads as the browser names
// it. Chromium and Firefox name every stop "suspended"; Safari names a system's "interrupted",
// which is stood in for here over the real suspension.
function stopSound(page, state) {
  return page.evaluate(async (named) => {
    const contexts = [...new Set(window.vexmoorTap.outputs.map((o) => o.context))];
    for (const context of contexts) {
      await context.suspend();
      if (named === 'suspended') continue;
      const real = Object.getOwnPropertyDescriptor(BaseAudioContext.prototype, 'state').get;
      let stood = named;
      Object.defineProperty(context, 'state', { configurable: true, get() { return stood ?? real.call(this); } });
      const resume = context.resume;
      context.resume = function (...args) { stood = null; return resume.apply(this, args); };
      context.dispatchEvent(new Event('statechange'));
    }
    return contexts.length;
  }, state);
}

describe('sound the system stops in play', () => {
  for (const state of ['suspended', 'interrupted']) {
    test(`${state}: the note comes back, and the next click starts the sound again`, async () => {
      const game = await openGame(session);
      try {
        await game.page.waitForFunction(() => window.vexmoorTap.loudness() > 0.005, { timeout: 15000 });
        assert.ok((await stopSound(game.page, state)) >= 1, 'the game has an audio context');
        await game.page.waitForFunction(() => !document.getElementById('sound-note').hidden, { timeout: 5000 });
        await clickCanvas(game);
        const heard = await game.page.waitForFunction(() => window.vexmoorTap.loudness() > 0.005, { timeout: 10000 })
          .then(() => true, () => false);
        assert.ok(heard, 'the theme is heard again');
        const gone = await game.page.waitForFunction(() => document.getElementById('sound-note').hidden, { timeout: 5000 })
          .then(() => true, () => false);
        assert.ok(gone, 'the note is gone');
        assert.deepEqual(game.errors, []);
      } finally {
        await game.page.close();
      }
    });
  }
});

describe('a second visit', () => {
  test('the browser has every file already, and is answered with headers alone', async () => {
    const first = await openGame(session);
    await first.page.close();
    const from = session.log.length;
    const second = await openGame(session);
    try {
      const answers = session.log.slice(from);
      const sent = answers.reduce((sum, a) => sum + a.bytes, 0);
      assert.ok(sent <= SecondVisitBytes, `${sent} bytes: ${JSON.stringify(answers)}`);
      for (const file of PageFiles.filter((name) => name !== 'vexmoor.png')) {
        assert.ok(answers.some((a) => a.path.endsWith(`/${file}`) || (file === 'index.html' && a.path === '/')),
          `${file} was asked for: ${JSON.stringify(answers)}`);
      }
      assert.deepEqual(second.errors, []);
    } finally {
      await second.page.close();
    }
  });
});
