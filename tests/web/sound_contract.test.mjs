// The sound library's conformance suite on the browser's backend, in the browser the tests run
// in: the native build writes the fixtures, a page of their own loads them into the memory file
// system and runs the call and encoding cases. The heard cases are not run here: the page's mix is
// not captured. The browser decodes no ADPCM, so the suite expects those files refused, and says so.
import { test } from 'node:test';
import assert from 'node:assert/strict';
import { execFileSync } from 'node:child_process';
import { copyFileSync, mkdtempSync, readdirSync, rmSync, statSync, writeFileSync } from 'node:fs';
import { tmpdir } from 'node:os';
import { join } from 'node:path';
import { BuildFolder, launchBrowser } from './harness.mjs';
import { serve } from './serve.mjs';

const NativeBuild = process.env.VEXMOOR_NATIVE_BUILD || new URL('../../build', import.meta.url).pathname;

// The page: every fixture fetched into /fixtures, then the suite's main, its lines kept.
const Page = `<!doctype html><meta charset="utf-8"><title>Sound conformance</title><script>
window.lines = [];
var Module = {
  print: (line) => window.lines.push(line),
  printErr: (line) => window.lines.push('stderr ' + line),
  onRuntimeInitialized: async () => {
    const names = await (await fetch('fixtures.json')).json();
    Module.FS.mkdir('/fixtures');
    for (const name of names.files) {
      const bytes = new Uint8Array(await (await fetch('fixtures/' + name)).arrayBuffer());
      Module.FS.writeFile('/fixtures/' + name, bytes);
    }
    for (const name of names.folders) Module.FS.mkdir('/fixtures/' + name);
    Module.callMain(['/fixtures']);
  },
};
</script><script src="sound_contract_web.js"></script>`;

test('the sound conformance suite holds on the browser backend', { timeout: 120000 }, async () => {
  const site = mkdtempSync(join(tmpdir(), 'vexmoor-sound-contract-'));
  try {
    const fixtures = join(site, 'fixtures');
    execFileSync(join(NativeBuild, 'tests', 'sound_fixtures'), [fixtures]);
    const entries = readdirSync(fixtures);
    const folders = entries.filter((name) => statSync(join(fixtures, name)).isDirectory());
    writeFileSync(join(site, 'fixtures.json'),
      JSON.stringify({ files: entries.filter((name) => !folders.includes(name)), folders }));
    for (const name of ['sound_contract_web.js', 'sound_contract_web.wasm']) {
      copyFileSync(join(BuildFolder, name), join(site, name));
    }
    writeFileSync(join(site, 'index.html'), Page);
    const { server, url } = await serve(site);
    const browser = await launchBrowser();
    try {
      const page = await browser.newPage();
      const errors = [];
      page.on('pageerror', (error) => errors.push(error.message));
      await page.goto(url, { waitUntil: 'load' });
      await page.waitForFunction(() => window.lines.includes('done'), { timeout: 100000 });
      const lines = await page.evaluate(() => window.lines);
      assert.deepEqual(errors, []);
      const failed = lines.filter((line) => !line.startsWith('ok ') && !line.startsWith('skipped ') && line !== 'done');
      assert.deepEqual(failed, []);
      // Every ADPCM encoding is refused, and named with the reason.
      for (const name of ['enc-ima.wav', 'enc-ms.wav']) {
        assert.ok(lines.some((line) => line.startsWith(`skipped ${name}: `)), lines.join('\n'));
      }
      assert.ok(lines.filter((line) => line.startsWith('ok ')).length > 10, lines.join('\n'));
    } finally {
      await browser.close();
      await new Promise((done) => server.close(done));
    }
  } finally {
    rmSync(site, { recursive: true, force: true });
  }
});
