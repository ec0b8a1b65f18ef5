// The browser build as a player meets it: the pictures on the canvas, the page's title, the keys
// and the mouse, and the sound that reaches the speakers.
import { after, before, describe, test } from 'node:test';
import assert from 'node:assert/strict';
import {
  ViewSide, canvasPicture, clickCanvas, decodePng, expectedTitle, openGame, pixel, sleep, startBrowser,
  waitForPicture, wavSeconds,
} from './harness.mjs';

const Centre = ViewSide / 2;
const ShipReach = 26;  // pixels from the ship's position that its outline stays within
const ShotSeconds = 0.31;  // one shot every 31 steps of 10 ms
const ShotPitch = 0.5;

const isWhite = ([r, g, b]) => r >= 200 && g >= 200 && b >= 200;
const isOrange = ([r, g, b]) => r >= 200 && g >= 150 && g <= 230 && b <= 60;

// The white pixels within reach of the field's centre, where a new game's ship sits.
function shipPixels(picture) {
  const found = new Set();
  for (let y = Centre - ShipReach; y <= Centre + ShipReach; ++y) {
    for (let x = Centre - ShipReach; x <= Centre + ShipReach; ++x) {
      if (isWhite(pixel(picture, x, y))) found.add(y * ViewSide + x);
    }
  }
  return found;
}

// A line's width at one of its pixels: the shorter of its white runs across and down.
function runWidth(pixels, index) {
  const run = (step) => {
    let length = 1;
    for (let i = index + step; pixels.has(i); i += step) ++length;
    for (let i = index - step; pixels.has(i); i -= step) ++length;
    return length;
  };
  return Math.min(run(1), run(ViewSide));
}

function median(values) {
  const sorted = [...values].sort((a, b) => a - b);
  return sorted[Math.floor(sorted.length / 2)];
}

// Separate orange blobs away from the ship: bullets.
function orangeBlobs(picture) {
  const seen = new Set();
  const blobs = [];
  for (let y = 0; y < ViewSide; ++y) {
    for (let x = 0; x < ViewSide; ++x) {
      const start = y * ViewSide + x;
      if (seen.has(start) || !isOrange(pixel(picture, x, y))) continue;
      const stack = [start];
      seen.add(start);
      let size = 0;
      while (stack.length) {
        const i = stack.pop();
        ++size;
        const px = i % ViewSide;
        const py = (i - px) / ViewSide;
        for (const [nx, ny] of [[px + 1, py], [px - 1, py], [px, py + 1], [px, py - 1]]) {
          const n = ny * ViewSide + nx;
          if (nx < 0 || ny < 0 || nx >= ViewSide || ny >= ViewSide || seen.has(n)) continue;
          if (!isOrange(pixel(picture, nx, ny))) continue;
          seen.add(n);
          stack.push(n);
        }
      }
      blobs.push({ x, y, size });
    }
  }
  return blobs;
}

async function startGame(game) {
  await clickCanvas(game);
  await game.page.waitForFunction(() => document.title.startsWith('Vexmoor -- Score: '), { timeout: 10000 });
  return waitForPicture(game, (p) => shipPixels(p).size > 20);
}

async function holdKey(game, key, ms) {
  await game.page.keyboard.down(key);
  await sleep(ms);
  await game.page.keyboard.up(key);
}

let session;
before(async () => { session = await startBrowser(); });
after(async () => { await session?.close(); });

describe('pictures and input', () => {
  let game;
  before(async () => { game = await openGame(session); });
  after(async () => { await game?.page.close(); });

  test('the title picture fills the canvas', async () => {
    const expected = expectedTitle();
    let difference = Infinity;
    await waitForPicture(game, (picture) => {
      let sum = 0;
      for (let i = 0; i < picture.rgb.length; ++i) sum += Math.abs(picture.rgb[i] - expected.rgb[i]);
      difference = sum / picture.rgb.length;
      return difference < 2;
    });
    assert.ok(difference < 2, `mean difference from title.gfx ${difference.toFixed(2)} levels`);
    assert.equal(await game.page.title(), 'Vexmoor');
  });

  test("the page's icon is the game's design, a file of the site's own", async () => {
    const href = await game.page.$eval('link[rel~="icon"]', (link) => link.href);
    assert.equal(new URL(href).origin, new URL(session.url).origin, href);
    const bytes = Buffer.from(await game.page.evaluate(async (url) => Array.from(new Uint8Array(await (await fetch(url)).arrayBuffer())), href));
    const icon = decodePng(bytes);
    const side = icon.width;
    assert.deepEqual([icon.width, icon.height], [32, 32]);
    // The desktop icon's design: the ship's outline in white on a rounded square of night-blue
    // sky, clear in the corners, nose up, mirrored about the middle.
    for (const [x, y] of [[0, 0], [side - 1, 0], [0, side - 1], [side - 1, side - 1]]) {
      assert.equal(icon.alpha[y * side + x], 0, `corner ${x},${y} is clear`);
    }
    const [skyR, skyG, skyB] = pixel(icon, 5, side / 2);
    assert.ok(skyB > skyR && Math.max(skyR, skyG, skyB) < 80, `the sky beside the ship is ${[skyR, skyG, skyB]}`);
    const white = [];
    for (let y = 0; y < side; ++y) {
      for (let x = 0; x < side; ++x) {
        if (isWhite(pixel(icon, x, y))) white.push([x, y]);
      }
    }
    assert.ok(white.length >= 40 && white.length <= 400, `${white.length} white pixels`);
    assert.ok(white.every(([x, y]) => isWhite(pixel(icon, side - 1 - x, y))), 'mirrored about the middle');
    const top = Math.min(...white.map(([, y]) => y));
    assert.ok(top <= 4 && white.filter(([, y]) => y === top).every(([x]) => Math.abs(x - (side - 1) / 2) < 1), 'the nose at the top');
  });

  test('a click starts a game with the score in the page title', async () => {
    const picture = await startGame(game);
    assert.equal(await game.page.title(), 'Vexmoor -- Score: 0');
    assert.ok(shipPixels(picture).size > 20, 'the ship is drawn at the centre');
    const [r, g, b] = pixel(picture, 10, 10);
    assert.ok(r + g + b < 30, 'the game view is black behind the ship');
  });

  test('the ship outline is 3 pixels wide', async () => {
    const ship = shipPixels(await canvasPicture(game));
    const widths = [...ship].map((i) => runWidth(ship, i));
    assert.equal(median(widths), 3, `widths ${JSON.stringify(widths.slice(0, 40))}`);
  });

  test('held ArrowLeft turns the ship where it stands', async () => {
    const before = shipPixels(await canvasPicture(game));
    await holdKey(game, 'ArrowLeft', 400);
    const after = shipPixels(await canvasPicture(game));
    const shared = [...before].filter((i) => after.has(i)).length;
    const overlap = shared / (before.size + after.size - shared);
    assert.ok(after.size > 20 && Math.abs(after.size - before.size) < before.size * 0.5,
      `the ship is still there: ${before.size} then ${after.size} pixels`);
    assert.ok(overlap < 0.5, `the outline moved: overlap ${overlap.toFixed(2)}`);
  });

  test('held Ctrl fires orange bullets', async () => {
    await game.page.keyboard.down('Control');
    const picture = await waitForPicture(game, (p) => orangeBlobs(p).some((b) => b.size >= 25), 3000);
    await game.page.keyboard.up('Control');
    const bullets = orangeBlobs(picture).filter((b) => b.size >= 25 && b.size <= 49);
    assert.ok(bullets.length >= 1, `orange blobs: ${JSON.stringify(orangeBlobs(picture))}`);
  });

  test('leaving the page ends the game quietly', async () => {
    const frames = () => game.page.evaluate(() => window.vexmoorTap.clears.length);
    const running = await frames();
    await sleep(200);
    assert.ok((await frames()) > running, 'frames are drawn while the game runs');
    await game.page.evaluate(() => window.dispatchEvent(new PageTransitionEvent('pagehide', { persisted: false })));
    await sleep(200);
    const ended = await frames();
    await clickCanvas(game);
    await sleep(500);
    assert.equal(await frames(), ended, 'no frame is drawn after the page is left');
    assert.deepEqual(game.errors, [], 'no error and no question to the player');
  });
});

describe('sound', () => {
  let game;
  before(async () => { game = await openGame(session); });
  after(async () => { await game?.page.close(); });

  test('the theme is heard on the title screen', async () => {
    // The theme starts once the browser has decoded it, while the title shows.
    await game.page.waitForFunction(() => window.vexmoorTap.sources.some((s) => s.rate === 1), { timeout: 15000 });
    await sleep(1500);
    const loudness = [];
    for (let i = 0; i < 20; ++i) {
      loudness.push(await game.page.evaluate(() => window.vexmoorTap.loudness()));
      await sleep(50);
    }
    assert.equal(await game.page.title(), 'Vexmoor', 'still on the title screen');
    const mean = loudness.reduce((a, b) => a + b, 0) / loudness.length;
    assert.ok(mean > 0.01, `mean loudness at the speakers ${mean}`);
    // The theme is streamed: piece after piece at its own pitch, with no gap between them.
    const pieces = (await game.page.evaluate(() => window.vexmoorTap.report()))
      .filter((s) => s.rate === 1)
      .sort((a, b) => a.audioTime - b.audioTime);
    assert.ok(pieces.length >= 10, `${pieces.length} pieces of the theme`);
    const heard = pieces.filter((p) => p.heardAt !== null).length;
    assert.ok(heard >= pieces.length * 0.8, `${heard} of ${pieces.length} pieces heard`);
    const span = pieces.at(-1).audioTime - pieces[0].audioTime;
    const gaps = pieces.slice(1).map((p, i) => p.audioTime - (pieces[i].audioTime + pieces[i].duration));
    assert.ok(span > 1.5, `the theme played for ${span.toFixed(2)} s`);
    assert.ok(Math.max(...gaps) < 0.005, `largest gap between pieces ${Math.max(...gaps).toFixed(4)} s`);
    assert.equal(await game.page.$eval('#sound-note', (note) => note.hidden), true);
  });

  test('the theme streams sample for sample from the file decoded beside the game', async () => {
    const Seconds = 6;  // some 65 buffers of the stream
    await game.page.waitForFunction((seconds) => window.vexmoorTap.sources
      .filter((s) => s.rate === 1).reduce((sum, s) => sum + s.duration, 0) > seconds, { timeout: 15000 }, Seconds);
    const worst = await game.page.evaluate(async (seconds) => {
      const pieces = window.vexmoorTap.sources.filter((s) => s.rate === 1).sort((a, b) => a.audioTime - b.audioTime);
      const bytes = window.Module.FS.readFile('/theme.mp3');
      const file = await new OfflineAudioContext(1, 1, 44100).decodeAudioData(bytes.slice().buffer);
      let at = 0;
      let worst = 0;
      for (const piece of pieces) {
        for (let c = 0; c < file.numberOfChannels; ++c) {
          const played = piece.buffer.getChannelData(c);
          const decoded = file.getChannelData(c);
          for (let i = 0; i < played.length; ++i) worst = Math.max(worst, Math.abs(played[i] - decoded[at + i]));
        }
        at += piece.buffer.length;
        if (at > seconds * 44100) break;
      }
      return worst;
    }, Seconds);
    // 16-bit samples: a step or two of rounding, where a piece out of place is far off.
    assert.ok(worst < 3 / 32768, `largest difference from the decoded file ${worst}`);
  });

  test('held Ctrl is heard as the shot about every 0.31 s', async () => {
    const shotLength = wavSeconds('shoot.wav') / ShotPitch;
    await startGame(game);
    await sleep(500);  // past the game's first frames, which the browser may take its time over
    await game.page.keyboard.down('Control');
    await sleep(3300);
    await game.page.keyboard.up('Control');
    await sleep(400);
    const shots = (await game.page.evaluate(() => window.vexmoorTap.report()))
      .filter((s) => !s.loop && Math.abs(s.rate - ShotPitch) < 1e-6 &&
        Math.abs(s.duration / s.rate - shotLength) < 0.002)
      .sort((a, b) => a.audioTime - b.audioTime);
    assert.ok(shots.length >= 9, `${shots.length} shots in 3.3 s`);
    const heard = shots.filter((s) => s.heardAt !== null).length;
    assert.ok(heard >= shots.length * 0.8, `${heard} of ${shots.length} shots reached the output`);
    // The cadence over the whole burst: the slope of a straight line through the shots' times,
    // which one late shot at either end moves far less than it moves a mean of the gaps.
    const times = shots.map((s) => s.audioTime);
    const n = times.length;
    const meanIndex = (n - 1) / 2;
    const meanTime = times.reduce((a, b) => a + b, 0) / n;
    let covariance = 0;
    let variance = 0;
    times.forEach((t, i) => {
      covariance += (i - meanIndex) * (t - meanTime);
      variance += (i - meanIndex) ** 2;
    });
    const cadence = covariance / variance;
    const gaps = times.slice(1).map((t, i) => t - times[i]);
    assert.ok(Math.abs(cadence - ShotSeconds) < 0.015, `a shot every ${cadence.toFixed(3)} s over ${n} shots`);
    assert.ok(Math.abs(median(gaps) - ShotSeconds) < 0.03, `median gap ${median(gaps).toFixed(3)} s`);
    assert.deepEqual(game.errors, []);
  });
});

describe('sound held back until the first click', () => {
  let game;
  before(async () => { game = await openGame(session, { holdSound: true }); });
  after(async () => { await game?.page.close(); });

  test('the page says so, and the click starts the sound and a game', async () => {
    await sleep(800);
    const note = () => game.page.$eval('#sound-note', (n) => (n.hidden ? '' : n.textContent));
    assert.match(await note(), /first click or key/);
    assert.equal(await game.page.evaluate(() => window.vexmoorTap.loudness()), 0, 'silent before the click');
    await startGame(game);
    await game.page.waitForFunction(() => document.getElementById('sound-note').hidden, { timeout: 5000 });
    const heard = await game.page.waitForFunction(() => window.vexmoorTap.loudness() > 0.005, { timeout: 15000 })
      .then(() => true, () => false);
    assert.ok(heard, 'the theme after the click');
    assert.equal(await game.page.title(), 'Vexmoor -- Score: 0');
    assert.deepEqual(game.errors, []);
  });
});
