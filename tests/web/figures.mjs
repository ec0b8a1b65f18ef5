// Figures of the browser build from one run, each beside the Linux game's where there is one:
// what a plain static server sends, navigation to the first drawn frame (by turns with a bare
// page that only makes a WebGL 2 context and draws once, the browser's own floor, and with the
// Linux game's start to its first frame on the screen), frames and steps per second, and a
// shot's key press to its first sound.
// Run: node tests/web/figures.mjs (after scripts/build.sh web and the default build, on an X
// display for the Linux game: under xvfb-run when there is none).
import { execFileSync } from 'node:child_process';
import { existsSync, readFileSync } from 'node:fs';
import { gzipSync } from 'node:zlib';
import { join } from 'node:path';
import { BrowserName, BuildFolder, PageFiles, clickCanvas, openGame, sleep, startBrowser } from './harness.mjs';

const StepsPerShot = 31;
const Starts = 7;  // starts of each, by turns
const DownloadGoal = 2000000;  // bytes
const FloorGoal = 1.2;  // the game's navigation to its first draw, at most this many times the bare page's
// The floor: a page that makes a WebGL 2 context and draws one triangle, and nothing else.
const BarePage = `<!doctype html><meta charset="utf-8"><title>floor</title><canvas width="512" height="512"></canvas>
<script>
const gl = document.querySelector('canvas').getContext('webgl2');
const shader = (type, text) => { const s = gl.createShader(type); gl.shaderSource(s, text); gl.compileShader(s); return s; };
const program = gl.createProgram();
gl.attachShader(program, shader(gl.VERTEX_SHADER, '#version 300 es\\nvoid main() { gl_Position = vec4(float(gl_VertexID % 2), float(gl_VertexID / 2), 0, 1); }'));
gl.attachShader(program, shader(gl.FRAGMENT_SHADER, '#version 300 es\\nprecision mediump float; out vec4 c; void main() { c = vec4(1); }'));
gl.linkProgram(program);
gl.useProgram(program);
gl.clear(gl.COLOR_BUFFER_BIT);
gl.drawArrays(gl.TRIANGLES, 0, 3);
</script>`;
const LinuxBuild = process.env.VEXMOOR_LINUX_BUILD || new URL('../../build', import.meta.url).pathname;
const kib = (bytes) => `${(bytes / 1024).toFixed(1)} KiB`;
const median = (values) => [...values].sort((a, b) => a - b)[Math.floor(values.length / 2)];

console.log('| File | Sent by a plain static server | Gzipped, for comparison |\n|---|---|---|');
let sent = 0;
for (const file of PageFiles) {
  const bytes = readFileSync(join(BuildFolder, file));
  sent += bytes.length;
  console.log(`| ${file} | ${kib(bytes.length)} | ${kib(gzipSync(bytes, { level: 9 }).length)} |`);
}
console.log(`| The whole game | ${(sent / 1e6).toFixed(2)} MB | goal at most ${(DownloadGoal / 1e6).toFixed(1)} MB |`);
// The Linux game beside it: the program and its eight data files as the build leaves them.
const linuxFiles = ['vexmoor', 'title.gfx', 'aliens.gfx', 'theme.mp3', 'shoot.wav', 'kill.wav', 'spawn.wav', 'thrust.wav', 'bounce.wav']
  .map((file) => join(LinuxBuild, 'bin', file));
if (linuxFiles.every((file) => existsSync(file))) {
  const linuxBytes = linuxFiles.reduce((sum, file) => sum + readFileSync(file).length, 0);
  console.log(`| The Linux game, program and data files | ${(linuxBytes / 1e6).toFixed(2)} MB | |`);
}

// The Linux game's start to its first frame, as scripts/perf_report.sh measures it.
const measure = join(LinuxBuild, 'bench', 'vexmoor_measure');
const linuxGame = join(LinuxBuild, 'bin', 'vexmoor');
const linuxStart = () => {
  const out = execFileSync(measure, [linuxGame, '0'], { encoding: 'utf8', stdio: ['ignore', 'pipe', 'ignore'] });
  return Number(/first_frame_ms ([\d.]+)/.exec(out)[1]);
};
const canMeasureLinux = existsSync(measure) && existsSync(linuxGame) && Boolean(process.env.DISPLAY);

// Navigation to the first draw in a browser of its own, started for it, as a player's first
// visit is: the game's page, or the bare one.
const freshStart = async (page) => {
  const fresh = await startBrowser();
  try {
    fresh.overrides.set('/floor.html', Buffer.from(BarePage));
    const start = await openGame(fresh, { url: `${fresh.url}${page}`, drawn: false });
    await start.page.waitForFunction(() => window.vexmoorTap.firstDraw !== null, { timeout: 30000 });
    return await start.page.evaluate(() => window.vexmoorTap.firstDraw);
  } finally {
    await fresh.close();
  }
};
const freshGameStarts = [];
const freshFloorStarts = [];
for (let i = 0; i < Starts; ++i) {
  freshGameStarts.push(await freshStart(''));
  freshFloorStarts.push(await freshStart('floor.html'));
}

const session = await startBrowser();
try {
  const browserStarts = [];
  const linuxStarts = [];
  for (let i = 0; i < Starts; ++i) {
    const start = await openGame(session);
    browserStarts.push(await start.page.evaluate(() => window.vexmoorTap.firstDraw));
    await start.page.close();
    if (canMeasureLinux) linuxStarts.push(linuxStart());
  }

  const game = await openGame(session);
  const tap = (f) => game.page.evaluate(f);
  const rate = async (ms) => {
    const before = await tap(() => window.vexmoorTap.clears.length);
    await sleep(ms);
    return ((await tap(() => window.vexmoorTap.clears.length)) - before) / (ms / 1000);
  };
  await sleep(1000);
  const titleFrames = await rate(3000);
  await clickCanvas(game);
  await sleep(300);
  const pressed = await tap(() => performance.now());
  await game.page.keyboard.down('Control');
  const playFrames = await rate(3000);
  await game.page.keyboard.up('Control');
  await sleep(300);
  const report = await tap(() => window.vexmoorTap.report());
  const latency = await tap(() => {
    const c = window.vexmoorTap.outputs[0]?.context;
    return c ? { base: c.baseLatency, output: c.outputLatency } : null;
  });
  const shots = report.filter((s) => s.rate === 0.5 && s.startedAt >= pressed).sort((a, b) => a.startedAt - b.startedAt);
  const gaps = shots.slice(1).map((s, i) => s.audioTime - shots[i].audioTime);
  const meanGap = gaps.reduce((a, b) => a + b, 0) / gaps.length;
  const first = shots[0];
  const browserStart = median(browserStarts);
  const freshGame = median(freshGameStarts);
  const freshFloor = median(freshFloorStarts);
  const linux = canMeasureLinux ? median(linuxStarts) : null;
  console.log(`\n| Figure | Browser (${BrowserName}) | Floor: a bare WebGL 2 page drawing once | Ratio |\n|---|---|---|---|`);
  console.log(`| Navigation to the first WebGL draw in a fresh browser, median of ${Starts} by turns | ` +
    `${freshGame.toFixed(0)} ms | ${freshFloor.toFixed(0)} ms | ${(freshGame / freshFloor).toFixed(2)}, goal at most ${FloorGoal} |`);
  console.log(`\n| Figure | Browser (${BrowserName}) | Linux game |\n|---|---|---|`);
  console.log(`| Navigation to the first WebGL draw, median of ${Starts} | ${browserStart.toFixed(0)} ms | ` +
    (linux === null ? 'not measured (no display or no default build) |' :
      `${linux.toFixed(0)} ms start to first frame; the browser takes ${(browserStart / linux).toFixed(2)}x, goal at most 2x |`));
  console.log(`| Drawn frames per second, title screen | ${titleFrames.toFixed(1)} | |`);
  console.log(`| Drawn frames per second, playing with Ctrl held | ${playFrames.toFixed(1)} | |`);
  console.log(`| Steps per second (31 steps a shot, mean shot gap ${meanGap.toFixed(4)} s) | ${(StepsPerShot / meanGap).toFixed(1)} | |`);
  console.log(`| Ctrl pressed to the shot's source started | ${(first.startedAt - pressed).toFixed(1)} ms | |`);
  console.log(`| Source started to first heard at its analyser | ${(first.heardAt - first.startedAt).toFixed(1)} ms | |`);
  console.log(`| Audio context latency (base + output) | ${latency ? ((latency.base + latency.output) * 1000).toFixed(1) : '-'} ms | |`);
} finally {
  await session.close();
}
