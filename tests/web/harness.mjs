// Drives the browser build in Debian's headless Chromium or, with VEXMOOR_BROWSER=firefox, in
// Debian's Firefox ESR over WebDriver BiDi (headful: its WebGL needs a display, Xvfb's will do):
// a static server on 127.0.0.1, the page with a tap on its audio graph, canvas pictures as RGB
// pixels, and the game's own data files.
import { readFileSync } from 'node:fs';
import { gzipSync, inflateSync } from 'node:zlib';
import { join } from 'node:path';
import puppeteer from 'puppeteer-core';
import { serve } from './serve.mjs';

export const BuildFolder = process.env.VEXMOOR_WEB_BUILD || new URL('../../build-web', import.meta.url).pathname;
export const DataFolder = join(BuildFolder, 'data');
export const ViewSide = 512;  // canvas pixels
// Every file of the page, as the build leaves them and scripts/package-web.sh zips them.
export const PageFiles = ['index.html', 'page.css', 'page.js', 'vexmoor.png', 'vexmoor.js', 'vexmoor.wasm', 'vexmoor.data'];

export const BrowserName = process.env.VEXMOOR_BROWSER || 'chromium';
const Chromium = process.env.CHROMIUM || '/usr/bin/chromium';
const Firefox = process.env.FIREFOX || '/usr/bin/firefox-esr';
// Sound without a click, as Chromium's flag gives it, and timers that keep time in the background.
const FirefoxPrefs = {
  'media.autoplay.default': 0,
  'media.autoplay.blocking_policy': 0,
  'webgl.force-enabled': true,
  'dom.min_background_timeout_value': 4,
  'dom.timeout.enable_budget_timer_throttling': false,
  'browser.sessionstore.resume_from_crash': false,
};
const ChromiumFlags = [
  '--headless=new', '--use-angle=swiftshader', '--enable-unsafe-swiftshader',
  '--autoplay-policy=no-user-gesture-required', '--disable-background-timer-throttling',
  '--disable-renderer-backgrounding', '--disable-backgrounding-occluded-windows',
];

// Runs in the page before its own scripts. Every buffer source the game's sound library starts
// gets an analyser of its own, watched until the source is heard; whatever reaches the speakers
// also goes through one analyser per audio context. The first WebGL draw and every clear (one
// a drawn frame) are timed.
function Tap() {
  const tap = { sources: [], outputs: [], firstDraw: null, clears: [], keyDowns: [], pageShows: [], refused: [] };
  window.vexmoorTap = tap;
  window.addEventListener('securitypolicyviolation',
    (event) => tap.refused.push(`${event.effectiveDirective} ${event.blockedURI}`), true);
  window.addEventListener('pageshow', (event) => tap.pageShows.push(event.persisted));
  const Audible = 0.003;  // RMS of a sound that is playing, far above the silence of an idle graph
  const connect = AudioNode.prototype.connect;
  AudioNode.prototype.connect = function (target, ...rest) {
    const context = this.context;
    if (target === context.destination && !(context instanceof OfflineAudioContext)) {
      let output = tap.outputs.find((o) => o.context === context);
      if (!output) {
        const analyser = context.createAnalyser();
        analyser.fftSize = 2048;
        output = { context, analyser, samples: new Float32Array(2048) };
        tap.outputs.push(output);
      }
      connect.call(this, output.analyser);
    }
    return connect.call(this, target, ...rest);
  };
  const start = AudioBufferSourceNode.prototype.start;
  AudioBufferSourceNode.prototype.start = function (when = 0, ...rest) {
    const context = this.context;
    if (!(context instanceof OfflineAudioContext) && this.buffer) {
      // A window of 8192 samples, some 0.17 s: a sound is still in it when a poll comes late.
      const analyser = context.createAnalyser();
      analyser.fftSize = 8192;
      connect.call(this, analyser);
      const source = {
        duration: this.buffer.duration, rate: this.playbackRate.value, loop: this.loop,
        startedAt: performance.now(), audioTime: Math.max(when, context.currentTime),
        heardAt: null, analyser, samples: new Float32Array(8192), done: false, buffer: this.buffer,
      };
      this.addEventListener('ended', () => { source.done = true; });
      tap.sources.push(source);
    }
    return start.call(this, when, ...rest);
  };
  const rms = (analyser, samples) => {
    analyser.getFloatTimeDomainData(samples);
    let sum = 0;
    for (const s of samples) sum += s * s;
    return Math.sqrt(sum / samples.length);
  };
  setInterval(() => {
    for (const s of tap.sources) {
      if (s.heardAt !== null || s.done) continue;
      if (rms(s.analyser, s.samples) > Audible) s.heardAt = performance.now();
    }
  }, 10);
  tap.loudness = () => Math.max(0, ...tap.outputs.map((o) => rms(o.analyser, o.samples)));
  tap.report = () => tap.sources.map(({ duration, rate, loop, startedAt, audioTime, heardAt }) =>
    ({ duration, rate, loop, startedAt, audioTime, heardAt }));
  for (const Context of [window.WebGLRenderingContext, window.WebGL2RenderingContext]) {
    if (!Context) continue;
    for (const name of ['drawArrays', 'drawElements']) {
      const draw = Context.prototype[name];
      Context.prototype[name] = function (...args) {
        if (tap.firstDraw === null) tap.firstDraw = performance.now();
        return draw.apply(this, args);
      };
    }
    const clear = Context.prototype.clear;
    Context.prototype.clear = function (...args) {
      tap.clears.push(performance.now());
      return clear.apply(this, args);
    };
  }
  window.addEventListener('keydown', (event) => tap.keyDowns.push({ key: event.key, at: performance.now() }), true);
}

// The browser the tests run in, as VEXMOOR_BROWSER names it.
export async function launchBrowser() {
  const root = process.getuid && process.getuid() === 0;
  return BrowserName === 'firefox'
    ? puppeteer.launch({ browser: 'firefox', executablePath: Firefox, headless: false, extraPrefsFirefox: FirefoxPrefs })
    : puppeteer.launch({
      executablePath: Chromium,
      headless: true,
      args: root ? [...ChromiumFlags, '--no-sandbox'] : ChromiumFlags,
    });
}

export async function startBrowser() {
  const overrides = new Map();  // paths the server answers with bytes of the test's, or 404
  const headers = {};  // sent with every answer besides the server's own
  const { server, url, log } = await serve(BuildFolder, 0, overrides, headers);
  const browser = await launchBrowser();
  return {
    url,
    browser,
    overrides,
    headers,
    log,  // every answer of the server: its path, status and body bytes
    async close() {
      await browser.close();
      await new Promise((done) => server.close(done));
    },
  };
}

// Chromium under automation lets a page's sound start at once whatever its autoplay flag says.
// This holds every audio context back until the page has had a gesture, as a browser does for
// a player who has just opened the page: a click, or a key other than a modifier or Escape
// (which browsers do not take for a gesture).
function HoldSoundUntilGesture() {
  const NoGesture = ['Control', 'Shift', 'Alt', 'Meta', 'Escape'];
  let activated = false;
  window.addEventListener('keydown', (event) => { if (!NoGesture.includes(event.key)) activated = true; }, true);
  window.addEventListener('mousedown', () => { activated = true; }, true);
  const Base = window.AudioContext;
  window.AudioContext = class extends Base {
    constructor(...args) {
      super(...args);
      this.suspend();
      this.waiting = [];  // resumes asked for too early: a browser leaves them pending
    }
    resume() {
      if (!activated) return new Promise((done) => this.waiting.push(done));
      return super.resume().then(() => { for (const done of this.waiting.splice(0)) done(); });
    }
  };
}

// A browser that offers no WebGL at all, or WebGL 1 only: the canvas refuses the others.
function OfferWebGL(versions) {
  const getContext = HTMLCanvasElement.prototype.getContext;
  HTMLCanvasElement.prototype.getContext = function (type, ...rest) {
    if (/^(experimental-)?webgl2?$/.test(type) && !versions.includes(type.endsWith('2') ? 2 : 1)) return null;
    return getContext.call(this, type, ...rest);
  };
}

// A new page with the game loaded; resolves once the canvas shows its first picture and its
// sounds are decoded, or at once with drawn false. The console's errors are kept beside the page's own.
export async function openGame(session, {
  holdSound = false, pixelRatio = 1, width = 640, height = 640, touch = false, webgl = null, drawn = true,
  url = session.url,
} = {}) {
  const page = await session.browser.newPage();
  const errors = [];
  const consoleErrors = [];
  page.on('pageerror', (error) => errors.push(error.message));
  page.on('console', (message) => { if (message.type() === 'error') consoleErrors.push(message.text()); });
  page.on('dialog', (dialog) => { errors.push(`dialog: ${dialog.message()}`); dialog.dismiss(); });
  await page.setViewport({ width, height, deviceScaleFactor: pixelRatio, ...(touch ? { hasTouch: true, isMobile: true } : {}) });
  await page.evaluateOnNewDocument(Tap);
  if (holdSound) await page.evaluateOnNewDocument(HoldSoundUntilGesture);
  if (webgl) await page.evaluateOnNewDocument(OfferWebGL, webgl);
  await page.goto(url, { waitUntil: 'load' });
  if (drawn) {
    await page.waitForFunction(() => window.vexmoorTap.firstDraw !== null, { timeout: 30000 });
    // The long sounds go on decoding beside the title; a test's own time starts once they are
    // done, as it did when the game decoded them before its first frame.
    await page.waitForFunction(() => (window.Module.vexmoorSounds || []).every((sound) => !sound || sound.whole),
      { timeout: 30000 });
  }
  const canvas = await page.$('#canvas');
  return { page, canvas, errors, consoleErrors };
}

// A data package as the build makes one: these files, as a gzip-compressed tar.
export function dataPackage(files) {
  const Block = 512;
  const parts = [];
  for (const [name, data] of Object.entries(files)) {
    const header = Buffer.alloc(Block);
    header.write(name, 0, 'latin1');
    header.write('0000644\0', 100, 'latin1');
    header.write('0000000\0', 108, 'latin1');
    header.write('0000000\0', 116, 'latin1');
    header.write(`${data.length.toString(8).padStart(11, '0')}\0`, 124, 'latin1');
    header.write('00000000000\0', 136, 'latin1');
    header.write('0', 156, 'latin1');
    header.write('ustar\0' + '00', 257, 'latin1');
    header.fill(' ', 148, 156);
    let sum = 0;
    for (const byte of header) sum += byte;
    header.write(`${sum.toString(8).padStart(6, '0')}\0 `, 148, 'latin1');
    parts.push(header, data, Buffer.alloc((Block - (data.length % Block)) % Block));
  }
  parts.push(Buffer.alloc(2 * Block));
  return gzipSync(Buffer.concat(parts));
}

// The game's own data files, by name.
export function dataFiles() {
  const names = ['title.gfx', 'aliens.gfx', 'theme.mp3', 'shoot.wav', 'kill.wav', 'spawn.wav', 'thrust.wav', 'bounce.wav'];
  return Object.fromEntries(names.map((name) => [name, readFileSync(join(DataFolder, name))]));
}

// What the canvas shows now, as rows of RGB.
export async function canvasPicture(game) {
  return decodePng(await game.canvas.screenshot({ type: 'png' }));
}

export async function waitForPicture(game, test, timeout = 10000) {
  const end = Date.now() + timeout;
  for (;;) {
    const picture = await canvasPicture(game);
    if (test(picture) || Date.now() > end) return picture;
    await sleep(50);
  }
}

export async function clickCanvas(game, x = 100, y = 100) {
  const box = await game.canvas.boundingBox();
  await game.page.mouse.click(box.x + x, box.y + y);
}

export const sleep = (ms) => new Promise((done) => setTimeout(done, ms));

export function decodePng(bytes) {
  const data = Buffer.from(bytes);
  let offset = 8;
  let width = 0;
  let height = 0;
  let channels = 0;
  const parts = [];
  while (offset < data.length) {
    const length = data.readUInt32BE(offset);
    const type = data.toString('latin1', offset + 4, offset + 8);
    const body = data.subarray(offset + 8, offset + 8 + length);
    if (type === 'IHDR') {
      width = body.readUInt32BE(0);
      height = body.readUInt32BE(4);
      if (body[8] !== 8 || body[12] !== 0) throw new Error('only 8-bit, non-interlaced PNG');
      channels = { 2: 3, 6: 4 }[body[9]];
      if (!channels) throw new Error(`PNG colour type ${body[9]}`);
    } else if (type === 'IDAT') {
      parts.push(body);
    }
    offset += 12 + length;
  }
  const raw = inflateSync(Buffer.concat(parts));
  const stride = width * channels;
  const pixels = Buffer.alloc(stride * height);
  for (let y = 0; y < height; ++y) {
    const filter = raw[y * (stride + 1)];
    const line = raw.subarray(y * (stride + 1) + 1, (y + 1) * (stride + 1));
    for (let i = 0; i < stride; ++i) {
      const a = i >= channels ? pixels[y * stride + i - channels] : 0;
      const b = y > 0 ? pixels[(y - 1) * stride + i] : 0;
      const c = i >= channels && y > 0 ? pixels[(y - 1) * stride + i - channels] : 0;
      let value = line[i];
      if (filter === 1) value += a;
      else if (filter === 2) value += b;
      else if (filter === 3) value += (a + b) >> 1;
      else if (filter === 4) {
        const p = a + b - c;
        const pa = Math.abs(p - a);
        const pb = Math.abs(p - b);
        const pc = Math.abs(p - c);
        value += pa <= pb && pa <= pc ? a : pb <= pc ? b : c;
      }
      pixels[y * stride + i] = value & 255;
    }
  }
  const rgb = Buffer.alloc(width * height * 3);
  const alpha = Buffer.alloc(width * height, 255);
  for (let p = 0; p < width * height; ++p) {
    for (let k = 0; k < 3; ++k) rgb[p * 3 + k] = pixels[p * channels + k];
    if (channels === 4) alpha[p] = pixels[p * channels + 3];
  }
  return { width, height, rgb, alpha };
}

export function pixel(picture, x, y) {
  const i = (y * picture.width + x) * 3;
  return [picture.rgb[i], picture.rgb[i + 1], picture.rgb[i + 2]];
}

// The title picture as the game's GL state shows it: title.gfx stretched over the view with
// linear filtering, edges repeated outward; side x side pixels, as a canvas of that many shows it.
export function expectedTitle(side = ViewSide) {
  const file = readFileSync(join(DataFolder, 'title.gfx'));
  const width = file.readUInt16LE(4);
  const height = file.readUInt16LE(6);
  const texel = (x, y, c) => {
    x = Math.min(Math.max(x, 0), width - 1);
    y = Math.min(Math.max(y, 0), height - 1);
    return file[8 + (y * width + x) * 4 + c];
  };
  const rgb = Buffer.alloc(side * side * 3);
  for (let y = 0; y < side; ++y) {
    const v = ((y + 0.5) * height) / side - 0.5;
    const y0 = Math.floor(v);
    const fy = v - y0;
    for (let x = 0; x < side; ++x) {
      const u = ((x + 0.5) * width) / side - 0.5;
      const x0 = Math.floor(u);
      const fx = u - x0;
      for (let c = 0; c < 3; ++c) {
        const top = texel(x0, y0, c) * (1 - fx) + texel(x0 + 1, y0, c) * fx;
        const bottom = texel(x0, y0 + 1, c) * (1 - fx) + texel(x0 + 1, y0 + 1, c) * fx;
        rgb[(y * side + x) * 3 + c] = Math.round(top * (1 - fy) + bottom * fy);
      }
    }
  }
  return { width: side, height: side, rgb };
}

// Seconds of sound in one of the game's WAV files.
export function wavSeconds(name) {
  const file = readFileSync(join(DataFolder, name));
  let offset = 12;
  let format = null;
  while (offset + 8 <= file.length) {
    const id = file.toString('latin1', offset, offset + 4);
    const length = file.readUInt32LE(offset + 4);
    if (id === 'fmt ') format = { channels: file.readUInt16LE(offset + 10), rate: file.readUInt32LE(offset + 12), bits: file.readUInt16LE(offset + 22) };
    if (id === 'data' && format) return length / (format.channels * (format.bits / 8) * format.rate);
    offset += 8 + length + (length & 1);
  }
  throw new Error(`${name} has no sound data`);
}
