// The display and system contracts (platform/display.h, platform/system.h) as the game's own
// page keeps them: Sleep hands the thread back to the page, the game's keys are the page's no
// longer, and the caption is the page's title. The suites' own cases run on the browser backend
// in display_contract.test.mjs.
import { after, before, describe, test } from 'node:test';
import assert from 'node:assert/strict';
import { clickCanvas, openGame, startBrowser } from './harness.mjs';

const Bursts = 20;              // timer round trips measured
const MostMeanTimerMs = 40;     // a page that is handed the thread every pass answers far sooner

// The page's names of keys, with whether the game keeps them from the page (which would scroll
// or open its shortcuts on them).
const KeyCases = [
  ['ArrowLeft', true], ['ArrowRight', true], ['ArrowUp', true], ['ArrowDown', true],
  ['ControlLeft', true], ['ControlRight', true], ['Space', true],
  ['KeyA', false], ['Digit1', false], ['F1', false], ['Escape', false], ['MediaPlayPause', false],
];

describe('the platform contract in the browser', () => {
  let session;
  let game;
  before(async () => {
    session = await startBrowser();
    game = await openGame(session);
  });
  after(async () => session?.close());

  test('Sleep hands the thread back to the page every pass', async () => {
    const mean = await game.page.evaluate(async (bursts) => {
      const start = performance.now();
      for (let i = 0; i < bursts; ++i) await new Promise((done) => setTimeout(done, 0));
      return (performance.now() - start) / bursts;
    }, Bursts);
    assert.ok(mean < MostMeanTimerMs, `a timer waited ${mean.toFixed(1)} ms on average`);
  });

  test("the game's keys are kept from the page, the others are not", async () => {
    const kept = await game.page.evaluate((codes) => codes.map((code) => {
      const event = new KeyboardEvent('keydown', { code, key: code, bubbles: true, cancelable: true });
      window.dispatchEvent(event);
      window.dispatchEvent(new KeyboardEvent('keyup', { code, key: code, bubbles: true, cancelable: true }));
      return event.defaultPrevented;
    }), KeyCases.map(([code]) => code));
    assert.deepEqual(kept, KeyCases.map(([, keep]) => keep));
  });

  test('the caption is the page title, and follows the game', async () => {
    assert.equal(await game.page.title(), 'Vexmoor');
    await clickCanvas(game, 3, 3);
    await game.page.waitForFunction(() => document.title === 'Vexmoor -- Score: 0', { timeout: 10000 });
    assert.deepEqual(game.errors, []);
  });
});
