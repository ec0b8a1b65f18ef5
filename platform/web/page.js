// The page around the game: it fetches the program and the data package itself, so that a
// file that fails is named on the page, and it starts the sound with the player's first
// gesture the browser accepts.
const note = document.getElementById('sound-note');
const contexts = [];  // every audio context the game makes

// One line that says why there is no game, in place of the promises below the picture.
function fail(text) {
  const status = document.getElementById('status');
  if (!status.hidden) return;
  status.textContent = text;
  status.hidden = false;
  document.getElementById('keys').hidden = true;
  note.hidden = true;
  note.style.display = 'none';
}
const cannotStart = (why) => fail(`Vexmoor cannot start: ${why}.`);

// The browser keeps sound off until a gesture it accepts (a Ctrl or Escape alone is none), so
// every click and key asks again until the sound runs; the note stays until then.
(function () {
  const Base = window.AudioContext || window.webkitAudioContext;
  if (!Base) { note.hidden = true; return; }
  const update = () => { note.hidden = contexts.some((c) => c.state === 'running'); };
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
  const resume = () => {
    for (const c of contexts) {
      if (c.state === 'suspended') c.resume().catch(() => {});
    }
  };
  for (const name of ['keydown', 'keyup', 'mousedown', 'pointerup', 'touchend']) {
    window.addEventListener(name, resume, true);
  }
})();

const canvas = document.getElementById('canvas');
canvas.addEventListener('contextmenu', (event) => event.preventDefault());

// The page's height besides the canvas, which the canvas leaves room for (page.css).
function measureAround() {
  if (document.fullscreenElement) return;
  const main = document.querySelector('main');
  const around = main.getBoundingClientRect().height - canvas.getBoundingClientRect().height;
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

async function fetchFile(file) {
  let response;
  try {
    response = await fetch(file, { credentials: 'same-origin' });
  } catch (unreachable) {
    throw `${file} could not be fetched`;
  }
  if (!response.ok) throw `${file} could not be loaded (HTTP ${response.status})`;
  return new Uint8Array(await response.arrayBuffer());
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
