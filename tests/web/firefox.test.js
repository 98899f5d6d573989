// Both pages in Debian's firefox-esr, driven through WebDriver BiDi: a headless run's trace
// equals the native one line for line, and the demo's start screen plays the show in real time
// (with its sound, or on the silent clock where the browser has no sound output).
//   WEB_SITE=DIR NATIVE_BIN=DIR node --test tests/web/
'use strict';
const test = require('node:test');
const assert = require('node:assert');
const childProcess = require('node:child_process');
const fs = require('node:fs');
const os = require('node:os');
const path = require('node:path');
const { nativeBin, sharedBrowser } = require('./shared_browser.js');

const FIREFOX = process.env.FIREFOX || '/usr/bin/firefox-esr';

function nativeTrace(program, args, input) {
    const folder = fs.mkdtempSync(path.join(os.tmpdir(), 'firefox-test-'));
    try {
        const file = path.join(folder, 'trace.txt');
        childProcess.spawnSync(path.join(nativeBin, program), ['--headless', '--trace', file, ...args], { cwd: nativeBin, input });
        return fs.readFileSync(file, 'latin1');
    } finally {
        fs.rmSync(folder, { recursive: true, force: true });
    }
}

const { openPage } = sharedBrowser({
    product: 'firefox',
    protocol: 'webDriverBiDi',
    executablePath: FIREFOX,
    headless: true,
    extraPrefsFirefox: { 'media.volume_scale': '0.0' },
});

test('a headless run in Firefox gives the native trace line for line', async (t) => {
    const runs = [
        { page: 'index.html?headless&trace&answers=127', program: 'demo', args: [], input: '127' },
        { page: 'intro.html?headless&trace&key-at=300', program: 'intro', args: ['--key-at', '300'], input: '' },
    ];
    for (const run of runs) {
        await t.test(run.page, async () => {
            const expected = nativeTrace(run.program, run.args, run.input);
            const { page, errors } = await openPage(run.page);
            await page.waitForFunction(() => document.title === 'done' || document.title === 'failed', {
                timeout: 600000,
                polling: 200,
            });
            assert.strictEqual(await page.title(), 'done');
            const trace = await page.$eval('#trace', (element) => element.textContent);
            assert.ok(expected.length > 0);
            assert.ok(trace === expected, `the traces part at line ${trace.split('\n').findIndex((line, i) => line !== expected.split('\n')[i]) + 1}`);
            assert.deepStrictEqual(errors, []);
            await page.close();
        });
    }
});

test("Firefox plays the show from the start screen's Play", async () => {
    const { page, errors } = await openPage('index.html');
    await page.click('#play');
    await page.waitForFunction(() => document.body.classList.contains('showing'), { timeout: 60000 });
    // The sound runs, or the page has said it plays on without.
    await page.waitForFunction(() => (Module.audioContext && Module.audioContext.state === 'running') ||
        /No sound output/.test(document.getElementById('sound-note').textContent), { timeout: 30000 });
    const shown = await page.evaluate(() => Module.framesShown);
    await page.waitForFunction((frames) => Module.framesShown > frames + 140, { timeout: 30000 }, shown);
    assert.deepStrictEqual(errors, []);
    await page.close();
});
