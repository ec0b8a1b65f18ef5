// The browser build off the happy path, as players met it: back through the page cache, broken
// and missing files, no WebGL or WebGL 1 only, a modifier as the first key, a narrow window, and
// a console with no error in it.
import { after, before, describe, test } from 'node:test';
import assert from 'node:assert/strict';
import { createHash } from 'node:crypto';
import { readFileSync } from 'node:fs';
import { join } from 'node:path';
import {
  BuildFolder, PageFiles, ViewSide, canvasPicture, clickCanvas, dataFiles, dataPackage, expectedTitle, openGame, pixel,
  sleep, startBrowser, waitForPicture,
} from './harness.mjs';

const DownloadLimit = 2000000;  // bytes a plain static server sends for the whole game
const Heard = 0.005;            // RMS at the speakers of the theme playing

const isWhite = ([r, g, b]) => r >= 240 && g >= 240 && b >= 240;
const frames = (game) => game.page.evaluate(() => window.vexmoorTap.clears.length);
const loudness = (game) => game.page.evaluate(() => window.vexmoorTap.loudness());

// Waits until the theme is heard, as it is once the browser has decoded it.
async function themeHeard(game) {
  return game.page.waitForFunction((heard) => window.vexmoorTap.loudness() > heard, { timeout: 15000 }, Heard)
    .then(() => true, () => false);
}

// The mean loudness at the speakers over a second, polled every 50 ms.
async function meanLoudness(game) {
  let sum = 0;
  const polls = 20;
  for (let i = 0; i < polls; ++i) {
    sum += await loudness(game);
    await sleep(50);
  }
  return sum / polls;
}

function meanDifference(picture, expected) {
  let sum = 0;
  for (let i = 0; i < picture.rgb.length; ++i) sum += Math.abs(picture.rgb[i] - expected.rgb[i]);
  return sum / picture.rgb.length;
}

// The line the page shows in place of a game, and whether it still promises one.
async function pageStatus(game) {
  return game.page.evaluate(() => {
    const shown = (id) => {
      const element = document.getElementById(id);
      return !element.hidden && getComputedStyle(element).display !== 'none' &&
        getComputedStyle(element).visibility !== 'hidden';
    };
    return {
      status: shown('status') ? document.getElementById('status').textContent : '',
      promises: shown('keys') || shown('pad-note') || shown('sound-note'),
    };
  });
}

async function waitForStatus(game) {
  await game.page.waitForFunction(() => !document.getElementById('status').hidden, { timeout: 15000 }).catch(() => {});
  return pageStatus(game);
}

let session;
before(async () => { session = await startBrowser(); });
after(async () => { await session?.close(); });

describe('back to the page through the back/forward cache', () => {
  test('the game goes on with its music, and a click still starts a game', async () => {
    session.overrides.set('/elsewhere.html', Buffer.from('<!doctype html><title>Elsewhere</title><p>Another page of the site.'));
    const game = await openGame(session);
    try {
      assert.ok(await themeHeard(game), 'the theme plays before leaving');
      assert.ok((await meanLoudness(game)) > Heard, 'the theme plays on before leaving');
      await game.page.goto(new URL('elsewhere.html', session.url).href, { waitUntil: 'load' });
      await sleep(300);
      // A page restored from the cache has no load event to wait for: the page is asked until
      // it is back, through the navigation.
      await game.page.evaluate(() => { setTimeout(() => history.back(), 0); });
      let shows = null;
      for (const end = Date.now() + 10000; Date.now() < end && !(shows?.length >= 2);) {
        shows = await game.page.evaluate(() => window.vexmoorTap?.pageShows ?? null).catch(() => null);
        await sleep(50);
      }
      game.canvas = await game.page.$('#canvas');
      assert.deepEqual(shows, [false, true], 'the page came back from the cache');
      const before = await frames(game);
      await sleep(500);
      assert.ok((await frames(game)) - before > 20, 'frames are drawn again');
      assert.ok((await meanLoudness(game)) > Heard, 'the theme is heard again');
      await clickCanvas(game);
      await game.page.waitForFunction(() => document.title.startsWith('Vexmoor -- Score: '), { timeout: 5000 });
      assert.deepEqual(game.errors, []);
    } finally {
      session.overrides.delete('/elsewhere.html');
      await game.page.close();
    }
  });
});

describe('pictures the browser cannot have as the desktop has them', () => {
  test('with garbage for both pictures the title and the aliens are white', async () => {
    const files = dataFiles();
    files['title.gfx'] = Buffer.alloc(files['title.gfx'].length, 0x5a);
    files['aliens.gfx'] = Buffer.from('not a picture');
    session.overrides.set('/vexmoor.data', dataPackage(files));
    const game = await openGame(session);
    try {
      const title = await waitForPicture(game, (p) => isWhite(pixel(p, 10, 10)) && isWhite(pixel(p, 500, 500)));
      let white = 0;
      for (let y = 0; y < ViewSide; ++y) for (let x = 0; x < ViewSide; ++x) if (isWhite(pixel(title, x, y))) ++white;
      assert.equal(white, ViewSide * ViewSide, 'the title view is plain white');
      await clickCanvas(game);
      await game.page.waitForFunction(() => document.title.startsWith('Vexmoor -- Score: '), { timeout: 5000 });
      // An alien is a white 32 x 32 square: some 24 x 24 block of the field is all white.
      const square = (p) => {
        for (let y = 0; y + 24 <= ViewSide; y += 8) {
          for (let x = 0; x + 24 <= ViewSide; x += 8) {
            let all = true;
            for (let dy = 0; dy < 24 && all; dy += 3) for (let dx = 0; dx < 24 && all; dx += 3) all = isWhite(pixel(p, x + dx, y + dy));
            if (all) return true;
          }
        }
        return false;
      };
      const field = await waitForPicture(game, square, 15000);
      assert.ok(square(field), 'an alien shows as a white square');
    } finally {
      session.overrides.delete('/vexmoor.data');
      await game.page.close();
    }
  });

  test('on WebGL 1 the title picture shows as on WebGL 2', async () => {
    const game = await openGame(session, { webgl: [1] });
    try {
      const version = await game.page.evaluate(() => document.getElementById('canvas').getContext('webgl') !== null);
      assert.ok(version, 'the game drew on WebGL 1');
      const expected = expectedTitle();
      let difference = Infinity;
      await waitForPicture(game, (picture) => (difference = meanDifference(picture, expected)) < 2);
      assert.ok(difference < 2, `mean difference from title.gfx ${difference.toFixed(2)} levels`);
    } finally {
      await game.page.close();
    }
  });

  test('without WebGL the page says so in one line and raises no error', async () => {
    const game = await openGame(session, { webgl: [], drawn: false });
    try {
      const { status, promises } = await waitForStatus(game);
      assert.match(status, /WebGL/);
      assert.doesNotMatch(status, /\n/);
      assert.equal(promises, false, 'no promise of a game');
      await clickCanvas(game);
      await sleep(300);
      assert.deepEqual(game.errors, []);
    } finally {
      await game.page.close();
    }
  });
});

describe('files that fail to load', () => {
  const html = Buffer.from('<!doctype html><title>Moved</title><p>This page has moved.');
  const cases = [
    { name: 'a missing program', path: '/vexmoor.wasm', bytes: null, file: 'vexmoor.wasm' },
    { name: 'a broken program', path: '/vexmoor.wasm', bytes: Buffer.from('garbage'), file: 'vexmoor.wasm' },
    { name: 'a missing script', path: '/vexmoor.js', bytes: null, file: 'vexmoor.js' },
    { name: 'a missing data package', path: '/vexmoor.data', bytes: null, file: 'vexmoor.data' },
    { name: 'an empty data package', path: '/vexmoor.data', bytes: Buffer.alloc(0), file: 'vexmoor.data' },
    { name: 'garbage for the data package', path: '/vexmoor.data', bytes: Buffer.alloc(4096, 0x33), file: 'vexmoor.data' },
    { name: 'an HTML page for the data package', path: '/vexmoor.data', bytes: html, file: 'vexmoor.data' },
  ];
  for (const { name, path, bytes, file } of cases) {
    test(`${name}: the page names ${file} and promises no game`, async () => {
      session.overrides.set(path, bytes);
      const game = await openGame(session, { drawn: false });
      try {
        const { status, promises } = await waitForStatus(game);
        assert.ok(status.includes(file), `the page says "${status}"`);
        assert.equal(promises, false, 'no promise of a game');
      } finally {
        session.overrides.delete(path);
        await game.page.close();
      }
    });
  }

  test('a page opened from a file says it needs a web server', async () => {
    const game = await openGame(session, { drawn: false, url: `file://${join(BuildFolder, 'index.html')}` });
    try {
      const { status, promises } = await waitForStatus(game);
      assert.match(status, /web server/);
      assert.ok(status.includes('vexmoor.data'), `the page says "${status}"`);
      assert.equal(promises, false);
    } finally {
      await game.page.close();
    }
  });
});

describe('a clean load', () => {
  test('the whole game is at most 2.0 MB, no console error, and the pictures arrive byte for byte', async () => {
    const game = await openGame(session);
    try {
      await sleep(500);
      assert.deepEqual(game.consoleErrors, []);
      assert.deepEqual(game.errors, []);
      const files = await game.page.evaluate(() => ['title.gfx', 'aliens.gfx'].map((name) => Array.from(window.Module.FS.readFile('/' + name))));
      for (const [i, name] of ['title.gfx', 'aliens.gfx'].entries()) {
        const loaded = createHash('sha256').update(Buffer.from(files[i])).digest('hex');
        const built = createHash('sha256').update(dataFiles()[name]).digest('hex');
        assert.equal(loaded, built, `${name} as the game reads it`);
      }
    } finally {
      await game.page.close();
    }
    // A plain static server sends each file as it lies in the build.
    let sent = 0;
    for (const file of PageFiles) sent += readFileSync(join(BuildFolder, file)).length;
    assert.ok(sent <= DownloadLimit, `${sent} bytes`);
  });
});

describe('a long sound file', () => {
  test('a shot as long as the theme, far longer than the part of a file decoded first, plays whole', async () => {
    const Pitch = 0.5;  // the shot's
    const files = dataFiles();
    files['shoot.wav'] = files['theme.mp3'];
    session.overrides.set('/vexmoor.data', dataPackage(files));
    const game = await openGame(session);
    try {
      await clickCanvas(game);
      await game.page.waitForFunction(() => document.title.startsWith('Vexmoor -- Score: '), { timeout: 5000 });
      await game.page.keyboard.down('Control');
      await sleep(400);
      await game.page.keyboard.up('Control');
      await sleep(300);
      const seconds = await game.page.evaluate(async () => {
        const bytes = window.Module.FS.readFile('/shoot.wav');
        return (await new OfflineAudioContext(1, 1, 44100).decodeAudioData(bytes.slice().buffer)).duration;
      });
      const shots = (await game.page.evaluate(() => window.vexmoorTap.report())).filter((s) => Math.abs(s.rate - Pitch) < 1e-6);
      assert.ok(shots.length >= 1, 'the shot played');
      assert.ok(Math.abs(shots[0].duration - seconds) < 0.5 / 44100, `the shot lasts ${shots[0].duration} s of ${seconds} s`);
      assert.notEqual(shots[0].heardAt, null, 'it reached the output');
    } finally {
      session.overrides.delete('/vexmoor.data');
      await game.page.close();
    }
  });
});

describe('input the browser treats its own way', () => {
  test('Ctrl as the first key, then an arrow: the sound starts', async () => {
    const game = await openGame(session, { holdSound: true });
    try {
      await game.canvas.focus();
      await game.page.keyboard.press('Control');
      await sleep(300);
      assert.equal(await game.page.$eval('#sound-note', (note) => note.hidden), false, 'the sound is still off after Ctrl alone');
      await game.page.keyboard.press('ArrowUp');
      assert.ok(await themeHeard(game), 'the theme after the arrow key');
      assert.deepEqual(game.errors, []);
    } finally {
      await game.page.close();
    }
  });
});
