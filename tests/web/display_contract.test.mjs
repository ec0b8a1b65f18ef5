// The display and system conformance suites (tests/contract) on the browser's backend, in the
// browser the tests run in: the cases are listed by the suite itself, and each runs in a fresh
// page, as each runs natively in a process of its own with a fresh window. The page asks this
// driver for the browser's own input (window.vexmoorMachine) and the driver makes it with
// puppeteer, as the browser makes a player's. A case fails with GoogleTest's own message.
import { after, describe, test } from 'node:test';
import assert from 'node:assert/strict';
import { BuildFolder, launchBrowser } from './harness.mjs';
import { serve } from './serve.mjs';

const Suites = ['display', 'system'];
const CaseMs = 30000;  // a case waits at most 5 s for any one event; this is for a loaded machine
const ViewportSide = 640;  // CSS pixels: the browser's viewport when a case starts
const PollMs = 50;  // between two looks at what a case has printed

// Each case runs in the game's page, framed by a page of the driver's that fills the browser's
// viewport and stays: the game's page hands it GoogleTest's lines as they are printed, a plain
// call that nothing can lose, and the game's page goes away for good when its frame moves on.
const Host = `<!doctype html><meta charset="utf-8"><title>Conformance</title>
<style>html, body { margin: 0; height: 100%; overflow: hidden; }
iframe { border: 0; width: 100%; height: 100%; display: block; }</style>
<script>
window.vexmoorLines = [];
window.vexmoorLine = (line) => window.vexmoorLines.push(line);
const query = new URLSearchParams(location.search);
</script>
<iframe id="game"></iframe>
<script>document.getElementById('game').src = 'contract_' + query.get('suite') + '.html' + location.search;</script>`;

// The game's page of one suite: the canvas laid out as the game's own page lays it out (one game
// pixel one CSS pixel, its own size whatever the viewport's).
const Page = (suite) => `<!doctype html><meta charset="utf-8"><title>Vexmoor</title>
<style>html, body { margin: 0; background: #000; }
#canvas { width: 512px; height: 512px; display: block; }</style>
<canvas id="canvas" width="512" height="512" tabindex="0"></canvas>
<script>
const canvas = document.getElementById('canvas');
canvas.addEventListener('contextmenu', (event) => event.preventDefault());
window.vexmoorLastKey = null;
window.addEventListener('keydown', (event) => { window.vexmoorLastKey = { code: event.code, repeat: event.repeat }; }, true);
window.vexmoorMachine = (request) => parent.vexmoorMachine(request);
// The test's own pads, in the standard mapping: the page's list of gamepads is these.
window.vexmoorPads = [];
const copyOf = (pad) => pad && { ...pad, axes: [...pad.axes], buttons: pad.buttons.map((button) => ({ ...button })) };
Object.defineProperty(navigator, 'getGamepads', { configurable: true, value: () => window.vexmoorPads.map(copyOf) });
const printLine = (line) => parent.vexmoorLine(line);
var Module = {
  canvas,
  print: printLine,
  printErr: printLine,
  onRuntimeInitialized: () => Module.callMain(new URLSearchParams(location.search).getAll('arg')),
};
</script><script src="contract_${suite}_web.js"></script>`;

const overrides = new Map(Suites.map((suite) => [`/contract_${suite}.html`, Buffer.from(Page(suite))]));
overrides.set('/contract.html', Buffer.from(Host));
const { server, url } = await serve(BuildFolder, 0, overrides);
const browser = await launchBrowser();

// The game's frame, as the driver's page holds it.
const gameFrame = (page) => page.frames().find((frame) => frame !== page.mainFrame());

// Runs the suite's main in a new page with these arguments; resolves with its lines once it has
// printed its exit (before or as its page went away), or after a case's time.
async function runInPage(suite, args, machine = () => false) {
  const page = await browser.newPage();
  const errors = [];
  let lines = [];
  const read = async () => {
    lines = await page.evaluate(() => window.vexmoorLines);
    return lines.some((line) => /^exit \d+$/.test(line));
  };
  page.on('pageerror', (error) => errors.push(error.message));
  try {
    await page.setViewport({ width: ViewportSide, height: ViewportSide });
    await page.exposeFunction('vexmoorMachine', (request) => machine(page, request));
    const query = [`suite=${suite}`, ...args.map((arg) => `arg=${encodeURIComponent(arg)}`)].join('&');
    await page.goto(`${url}contract.html?${query}`, { waitUntil: 'load' });
    const end = Date.now() + CaseMs;
    while (!(await read()) && Date.now() < end) await new Promise((done) => setTimeout(done, PollMs));
  } finally {
    await page.close().catch(() => {});
  }
  return { lines, errors };
}

// GoogleTest's list: a suite's name at the line's start, its tests indented below it.
async function listCases(suite) {
  const { lines, errors } = await runInPage(suite, ['--gtest_list_tests']);
  assert.ok(lines.includes('exit 0'), [...errors, ...lines].join('\n'));
  const names = [];
  let group = '';
  for (const line of lines.slice(0, lines.indexOf('exit 0'))) {
    if (!line.startsWith(' ')) group = line.trim();
    else names.push(group + line.trim().split(/\s+/)[0]);
  }
  return names;
}

// Puppeteer's name for a key the page knows by its code: the same, but for the space bar, which
// only Chromium's driver knows by its code.
const KeyName = (code) => (code === 'Space' ? ' ' : code);

// A change to the test's own pads, run in the game's page: a pad plugged in at a place of the
// list, pulled out (its place left empty, as browsers leave it), a button held or let go, an
// axis or a button's value set.
const padChange = (verb, [place, ...rest]) => {
  const StandardButtons = 17;
  const StandardAxes = 4;
  const pads = window.vexmoorPads;
  const at = Number(place);
  if (verb === 'padplug') {
    pads[at] = {
      id: 'Vexmoor test pad', index: at, connected: true, mapping: 'standard', timestamp: performance.now(),
      axes: new Array(StandardAxes).fill(0),
      buttons: Array.from({ length: StandardButtons }, () => ({ pressed: false, touched: false, value: 0 })),
    };
    return true;
  }
  const pad = pads[at];
  if (!pad) return false;
  pad.timestamp = performance.now();
  if (verb === 'padunplug') {
    pads[at] = null;
    return true;
  }
  if (verb === 'padbutton') {
    const held = rest[1] === '1';
    pad.buttons[Number(rest[0])] = { pressed: held, touched: held, value: held ? 1 : 0 };
    return true;
  }
  const value = Number(rest[2]);
  if (rest[0] === 'axis') pad.axes[Number(rest[1])] = value;
  else pad.buttons[Number(rest[1])] = { pressed: value > 0, touched: value > 0, value };
  return true;
};

// The browser's input for one case, as WebBackend.cpp asks for it. Positions are the canvas's
// client pixels; keys go to the page that has the keyboard, the game's frame unless another
// page has taken it.
function Machine() {
  let other = null;  // the page that takes the keyboard away
  let away = false;
  const gameHasFocus = (page) => gameFrame(page).evaluate(() => document.hasFocus());
  return async (page, request) => {
    const [verb, ...words] = request.split(' ');
    const [first, second, third] = words;
    const keys = async () => {
      if (away) return other.keyboard;
      if (!(await gameHasFocus(page))) await gameFrame(page).evaluate(() => window.focus());
      return page.keyboard;
    };
    const at = async (x, y) => {
      const { x: left, y: top } = await (await gameFrame(page).$('#canvas')).boundingBox();
      await page.mouse.move(left + Number(x), top + Number(y));
    };
    switch (verb) {
      case 'keydown': await (await keys()).down(KeyName(first)); return true;
      case 'keyup': await (await keys()).up(KeyName(first)); return true;
      case 'repeat': {
        // A press of a key already held is the browser's repeat of it, flagged as one.
        await (await keys()).down(KeyName(first));
        const last = await gameFrame(page).evaluate(() => window.vexmoorLastKey);
        return last !== null && last.code === first && last.repeat;
      }
      case 'mousedown': await at(second, third); await page.mouse.down({ button: first }); return true;
      case 'mouseup': await at(second, third); await page.mouse.up({ button: first }); return true;
      case 'mousemove': await at(first, second); return true;
      case 'focusaway':
        other ??= await browser.newPage();
        await other.bringToFront();
        away = true;
        return !(await gameHasFocus(page));
      case 'focusback':
        await page.bringToFront();
        away = false;
        await keys();
        return gameHasFocus(page);
      case 'padplug':
      case 'padunplug':
      case 'padbutton':
      case 'padvalue':
        return gameFrame(page).evaluate(padChange, verb, words);
      case 'viewport': await page.setViewport({ width: Number(first), height: Number(second) }); return true;
      case 'leave':
        // The game's page goes for good: its frame goes to another address, as a site that
        // embeds the game does when the player moves on (a tab's own page would go to the
        // back/forward cache instead, which is no close).
        page.evaluate(() => { document.getElementById('game').src = 'about:blank'; }).catch(() => {});
        return true;
      default: return false;
    }
  };
}

after(async () => {
  await browser.close();
  await new Promise((done) => server.close(done));
});

for (const suite of Suites) {
  const cases = await listCases(suite);
  describe(`the ${suite} conformance suite on the browser backend`, () => {
    test('lists its cases', () => assert.ok(cases.length > 0));
    for (const name of cases) {
      test(name, { timeout: CaseMs + 10000 }, async (t) => {
        const { lines, errors } = await runInPage(suite, [`--gtest_filter=${name}`], Machine());
        const run = lines.indexOf(`[ RUN      ] ${name}`);
        const own = lines.slice(Math.max(run, 0));
        assert.deepEqual(errors, [], own.join('\n'));
        assert.ok(run >= 0, `never ran:\n${lines.join('\n')}`);
        const skipped = own.find((line) => line.startsWith(`[  SKIPPED ] ${name}`));
        const passed = own.some((line) => line.startsWith(`[       OK ] ${name}`));
        assert.ok(passed || skipped, `${own.join('\n')}\n(the case did not end)`);
        // GoogleTest gives the reason on the line after its "Skipped".
        if (skipped) t.skip(own[own.findIndex((line) => line.endsWith(': Skipped')) + 1]);
      });
    }
  });
}
