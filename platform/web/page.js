// The page around the game: it fetches the program and the data package itself, so that it can
// show how far the download has come and name a file that fails; it promises a game only once
// one can start, and a click made before then starts it; it shows the window's caption above
// the canvas, as a title bar; it starts the sound with the player's first gesture the browser
// accepts, and again whenever the browser has stopped it; and it says so when the browser takes
// the canvas's WebGL away for good.
const canvas = document.getElementById('canvas');
const statusLine = document.getElementById('status');
const loading = document.getElementById('loading');
const keys = document.getElementById('keys');
const padNote = document.getElementById('pad-note');
const note = document.getElementById('sound-note');
const contexts = [];  // every audio context the game makes
let ready = false;    // the game takes clicks and keys

const shown = (element, on) => { element.hidden = !on; };

// One line that says why there is no game, in place of the promises below the picture.
function fail(text) {
  if (!statusLine.hidden) return;
  statusLine.textContent = text;
  shown(statusLine, true);
  for (const promise of [keys, padNote, loading]) shown(promise, false);
  shown(note, false);
  note.style.display = 'none';
}
const cannotStart = (why) => fail(`Vexmoor cannot start: ${why}.`);

// The caption is the document's title, which a page in a frame never shows: the title bar
// above the canvas follows it.
(function () {
  const caption = document.getElementById('caption');
  const follow = () => { if (caption.textContent !== document.title) caption.textContent = document.title; };
  new MutationObserver(follow).observe(document.head, { childList: true, characterData: true, subtree: true });
  follow();
})();

// The browser keeps sound off until a gesture it accepts (a Ctrl or Escape alone is none), and
// may stop it later (another program takes the device, the system interrupts it): every click
// and key asks again until the sound runs; the note stays until then.
const updateSoundNote = (function () {
  const Base = window.AudioContext || window.webkitAudioContext;
  if (!Base) return () => shown(note, false);
  const update = () => shown(note, ready && statusLine.hidden && !contexts.some((c) => c.state === 'running'));
  class Watched extends Base {
    constructor(...args) {
      super(...args);
      contexts.push(this);
      this.addEventListener('statechange', update);
      update();
    }
  }
  window.AudioContext = Watched;
  if (window.webkitAudioContext) window.webkitAudioContext = Watched;
  const Stopped = ['suspended', 'interrupted'];
  const resume = () => {
    for (const c of contexts) {
      if (Stopped.includes(c.state)) c.resume().catch(() => {});
    }
  };
  for (const name of ['keydown', 'keyup', 'mousedown', 'pointerup', 'touchend']) {
    window.addEventListener(name, resume, true);
  }
  return update;
})();

canvas.addEventListener('contextmenu', (event) => event.preventDefault());

// A graphics reset takes the canvas's WebGL away; the game remakes its picture when the browser
// gives it back. A browser that has not within this time will not.
const RestoreWaitMs = 3000;
(function () {
  let waiting = null;
  canvas.addEventListener('webglcontextlost', () => {
    clearTimeout(waiting);
    waiting = setTimeout(() => fail('Vexmoor stopped: the browser took away the graphics it draws with and has not given them back; load the page again to play on.'), RestoreWaitMs);
  });
  canvas.addEventListener('webglcontextrestored', () => clearTimeout(waiting));
})();

// How far the download has come: the program and the data package, which are nearly all of it.
const progress = (function () {
  const text = document.getElementById('loading-text');
  const bar = document.getElementById('progress');
  const MB = 1e6;
  const files = [];
  let clicked = false;
  const render = () => {
    if (ready) return;
    const got = files.reduce((sum, f) => sum + f.got, 0);
    const known = files.length === 2 && files.every((f) => f.length !== null);
    const total = known ? files.reduce((sum, f) => sum + f.length, 0) : 0;
    let line = known ? `Loading the game: ${(got / MB).toFixed(1)} of ${(total / MB).toFixed(1)} MB.`
      : `Loading the game: ${(got / MB).toFixed(1)} MB.`;
    if (clicked) line += ' Your click starts it once it has loaded.';
    text.textContent = line;
    if (known) {
      bar.max = total;
      bar.value = Math.min(got, total);
    }
  };
  return {
    file(length) {
      const entry = { got: 0, length };
      files.push(entry);
      render();
      return (bytes) => { entry.got += bytes; render(); };
    },
    clicked() { clicked = true; render(); },
  };
})();

// A click before the game takes clicks is kept, and given to the game once it does.
let pendingClick = null;  // where on the canvas, in CSS pixels
canvas.addEventListener('mousedown', (event) => {
  if (ready || !statusLine.hidden || event.button !== 0) return;
  const box = canvas.getBoundingClientRect();
  pendingClick = { x: event.clientX - box.left, y: event.clientY - box.top };
  progress.clicked();
});

function gameReady() {
  if (ready || !statusLine.hidden) return;
  ready = true;
  shown(loading, false);
  shown(keys, true);
  shown(padNote, true);
  updateSoundNote();
  if (pendingClick) {
    const box = canvas.getBoundingClientRect();
    const at = { clientX: box.left + pendingClick.x, clientY: box.top + pendingClick.y, button: 0, bubbles: true, cancelable: true };
    canvas.dispatchEvent(new MouseEvent('mousedown', { ...at, buttons: 1 }));
    canvas.dispatchEvent(new MouseEvent('mouseup', { ...at, buttons: 0 }));
    pendingClick = null;
  }
}

// The height of the window's caption and the touch controls besides the canvas, with the page's
// margins, which the canvas leaves room for (page.css).
function measureAround() {
  if (document.fullscreenElement) return;
  const stage = document.getElementById('stage').getBoundingClientRect().height;
  const margin = parseFloat(getComputedStyle(document.querySelector('main')).paddingTop) || 0;
  const around = stage - canvas.getBoundingClientRect().height + 2 * margin;
  document.documentElement.style.setProperty('--around', `${Math.ceil(around)}px`);
}
window.addEventListener('resize', measureAround);
document.addEventListener('fullscreenchange', measureAround);

// Full screen: the field and its controls over the whole screen, by the button or by F11 where
// the browser lets the page have the key; the same key or Escape brings the page back.
(function () {
  const stage = document.getElementById('stage');
  const button = document.getElementById('fullscreen');
  if (!stage.requestFullscreen || !document.fullscreenEnabled) {
    button.hidden = true;
    return;
  }
  const toggle = () => {
    if (document.fullscreenElement) document.exitFullscreen().catch(() => {});
    else stage.requestFullscreen().catch(() => {});
    canvas.focus();
  };
  button.addEventListener('click', toggle);
  window.addEventListener('keydown', (event) => {
    if (event.code !== 'F11' || event.repeat) return;
    event.preventDefault();
    event.stopImmediatePropagation();
    toggle();
  }, true);
})();

// On a touch screen, buttons beside the field that the game hears as its keys: each follows the
// touches on it (several at once, so that turning, thrusting and firing go together) and holds
// its key while any of them stays. They are not there where nothing can be touched.
(function () {
  if (!(navigator.maxTouchPoints > 0)) return;
  document.documentElement.classList.add('touch');
  const touch = document.getElementById('touch');
  touch.hidden = false;
  document.getElementById('how').textContent =
    'Tap the picture to start a game. Left and Right turn the ship, Thrust pushes it on, Fire shoots.';
  const send = (type, code) => window.dispatchEvent(new KeyboardEvent(type, { code, key: code, bubbles: true }));
  for (const button of touch.querySelectorAll('button')) {
    const code = button.dataset.code;
    const pointers = new Set();
    const press = (event) => {
      event.preventDefault();
      button.setPointerCapture?.(event.pointerId);
      if (pointers.size === 0) {
        button.classList.add('held');
        send('keydown', code);
      }
      pointers.add(event.pointerId);
    };
    const release = (event) => {
      if (!pointers.delete(event.pointerId) || pointers.size > 0) return;
      button.classList.remove('held');
      send('keyup', code);
    };
    button.addEventListener('pointerdown', press);
    for (const name of ['pointerup', 'pointercancel', 'lostpointercapture']) button.addEventListener(name, release);
    button.addEventListener('contextmenu', (event) => event.preventDefault());
  }
})();
measureAround();

// The data package is a gzip-compressed tar of the game's files.
const TarBlock = 512;  // bytes
function untar(bytes) {
  const files = [];
  const text = (from, length) => String.fromCharCode(...bytes.subarray(from, from + length)).replace(/\0.*$/s, '');
  for (let at = 0; at + TarBlock <= bytes.length;) {
    const name = text(at, 100);
    if (!name) break;
    const size = parseInt(text(at + 124, 12).trim() || 'NaN', 8);
    const type = text(at + 156, 1);
    if (!Number.isFinite(size) || at + TarBlock + size > bytes.length) return null;
    if (type === '0' || type === '') files.push({ name, data: bytes.subarray(at + TarBlock, at + TarBlock + size) });
    at += TarBlock + Math.ceil(size / TarBlock) * TarBlock;
  }
  return files.length ? files : null;
}

// A file's whole body, counted as it comes. A body that breaks off is named as such: the
// browser's own words for it are no help to a player.
async function fetchFile(file) {
  let response;
  try {
    response = await fetch(file, { credentials: 'same-origin' });
  } catch (unreachable) {
    throw `${file} could not be fetched`;
  }
  if (!response.ok) throw `${file} could not be loaded (HTTP ${response.status})`;
  const length = Number(response.headers.get('Content-Length'));
  // A compressed answer's length is not that of the bytes it unpacks to.
  const counted = !response.headers.get('Content-Encoding') && length > 0;
  const add = progress.file(counted ? length : null);
  const parts = [];
  let size = 0;
  try {
    const reader = response.body.getReader();
    for (;;) {
      const { done, value } = await reader.read();
      if (done) break;
      parts.push(value);
      size += value.length;
      add(value.length);
    }
  } catch (cut) {
    size = -1;
  }
  if (size < 0 || (counted && size !== length)) throw `the download of ${file} broke off; load the page again`;
  const bytes = new Uint8Array(size);
  let at = 0;
  for (const part of parts) {
    bytes.set(part, at);
    at += part.length;
  }
  return bytes;
}

async function fetchData(file) {
  const packed = await fetchFile(file);
  let bytes;
  try {
    const stream = new Blob([packed]).stream().pipeThrough(new DecompressionStream('gzip'));
    bytes = new Uint8Array(await new Response(stream).arrayBuffer());
  } catch (garbled) {
    bytes = null;
  }
  const files = bytes && untar(bytes);
  if (!files) throw `${file} is not the game's data package`;
  return files;
}

function start() {
  if (location.protocol === 'file:') {
    fail('Vexmoor cannot start from a file: the browser loads vexmoor.wasm and vexmoor.data only from a web server (bash scripts/play-web.sh serves the game).');
    return;
  }
  if (typeof DecompressionStream === 'undefined' || typeof WebAssembly !== 'object') {
    cannotStart('this browser cannot unpack vexmoor.data or run vexmoor.wasm');
    return;
  }
  const data = fetchData('vexmoor.data');
  const program = fetchFile('vexmoor.wasm');
  data.catch(() => {});
  program.catch(() => {});
  // emscripten's own warnings that it emulates desktop GL are not errors of the game.
  const EmulationWarning = /^WARNING: using emscripten GL/;
  window.Module = {
    canvas,
    print: (text) => console.log(text),
    printErr: (text) => (EmulationWarning.test(text) ? console.info(text) : console.error(text)),
    preRun: [() => {
      Module.addRunDependency('vexmoor.data');
      data.then((files) => {
        for (const { name, data: bytes } of files) Module.FS.writeFile('/' + name, bytes);
        Module.removeRunDependency('vexmoor.data');
      }, cannotStart);
    }],
    // The game has shown its window and runs its start-up: from here on it takes clicks and keys.
    postRun: [gameReady],
    instantiateWasm(imports, receive) {
      program.then(async (bytes) => {
        let result;
        try {
          result = await WebAssembly.instantiate(bytes, imports);
        } catch (broken) {
          cannotStart('vexmoor.wasm is not the game\'s program');
          return;
        }
        receive(result.instance, result.module);
      }, cannotStart);
      return {};
    },
    // The game ends by itself only when it cannot draw: the browser gives it no WebGL.
    quit(status, toThrow) {
      if (status !== 0) cannotStart('this browser gives the page no WebGL to draw with');
      throw toThrow;
    },
    onAbort: (what) => fail(`Vexmoor stopped: ${what}`),
  };
  const script = document.createElement('script');
  script.src = 'vexmoor.js';
  script.async = true;
  script.onerror = () => cannotStart('vexmoor.js could not be loaded');
  window.addEventListener('error', (event) => {
    if (event.filename && event.filename.endsWith('/vexmoor.js') && !Module.calledRun) {
      cannotStart('vexmoor.js is not the game\'s program');
    }
  });
  document.body.appendChild(script);
}
start();
