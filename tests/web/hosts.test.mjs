// The browser build on the hosts and networks players meet: a strict Content-Security-Policy.
import { after, before, describe, test } from 'node:test';
import assert from 'node:assert/strict';
import { clickCanvas, openGame, startBrowser } from './harness.mjs';

// The policy careful hosts send: nothing inline, nothing from elsewhere, WebAssembly allowed.
const StrictPolicy = "default-src 'self'; script-src 'self' 'wasm-unsafe-eval'";

let session;
before(async () => { session = await startBrowser(); });
after(async () => { await session?.close(); });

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
