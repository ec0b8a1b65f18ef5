// Figures of the browser build from one headless run: download sizes, navigation to the first
// drawn frame, frames and steps per second, and a shot's key press to its first sound.
// Run: node tests/web/figures.mjs (after scripts/build.sh web).
import { readFileSync } from 'node:fs';
import { gzipSync } from 'node:zlib';
import { join } from 'node:path';
import { BuildFolder, clickCanvas, openGame, sleep, startBrowser } from './harness.mjs';

const StepsPerShot = 31;
const kib = (bytes) => `${(bytes / 1024).toFixed(1)} KiB`;

console.log('| File | Raw | Gzipped |\n|---|---|---|');
for (const file of ['index.html', 'vexmoor.js', 'vexmoor.wasm', 'vexmoor.data']) {
  const bytes = readFileSync(join(BuildFolder, file));
  console.log(`| ${file} | ${kib(bytes.length)} | ${kib(gzipSync(bytes, { level: 9 }).length)} |`);
}

const session = await startBrowser();
try {
  const game = await openGame(session);
  const tap = (f) => game.page.evaluate(f);
  const firstDraw = await tap(() => window.vexmoorTap.firstDraw);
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
  console.log('\n| Figure | Browser |\n|---|---|');
  console.log(`| Navigation to the first WebGL draw | ${firstDraw.toFixed(0)} ms |`);
  console.log(`| Drawn frames per second, title screen | ${titleFrames.toFixed(1)} |`);
  console.log(`| Drawn frames per second, playing with Ctrl held | ${playFrames.toFixed(1)} |`);
  console.log(`| Steps per second (31 steps a shot, mean shot gap ${meanGap.toFixed(4)} s) | ${(StepsPerShot / meanGap).toFixed(1)} |`);
  console.log(`| Ctrl pressed to the shot's source started | ${(first.startedAt - pressed).toFixed(1)} ms |`);
  console.log(`| Source started to first heard at its analyser | ${(first.heardAt - first.startedAt).toFixed(1)} ms |`);
  console.log(`| Audio context latency (base + output) | ${latency ? ((latency.base + latency.output) * 1000).toFixed(1) : '-'} ms |`);
} finally {
  await session.close();
}
