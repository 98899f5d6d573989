// What a visitor of the browser build waits for: the bytes each page downloads, the time to the
// demo's start screen and first prompt and to the intro's first frame, and a whole headless run in the page
// against the native one. After scripts/build_web.sh and ./test.sh's set-up (puppeteer-core):
//   node bench/web/page_load.js SITE_DIR NATIVE_BIN_DIR
'use strict';
const childProcess = require('node:child_process');
const path = require('node:path');
const { benchFolders, withSiteBrowser } = require('./bench_site.js');

const [site, nativeBin] = benchFolders('page_load.js', ['SITE_DIR', 'NATIVE_BIN_DIR']);

// A line of 16 Mbit/s down, 40 ms away (uncompressed files: a host that compresses sends less).
const HOME_LINE = { download: 2e6, upload: 1e6, latency: 40 };

async function visit(browser, served, address, ready, network) {
    const page = await browser.newPage();
    if (network) await page.emulateNetworkConditions(network);
    const before = served.bytes;
    const start = Date.now();
    await page.goto(address);
    await page.waitForFunction(ready, { timeout: 600000, polling: 'raf' });
    const seconds = (Date.now() - start) / 1000;
    await page.close();
    return { bytes: served.bytes - before, seconds };
}

withSiteBrowser(site, [], async (browser, served) => {
    const base = served.base;
    // The prompts straight away: an option in the address skips the start screen.
    const prompt = () => document.getElementById('console').textContent.includes('Select sound card');
    const demo = await visit(browser, served, base + 'index.html?answers=', prompt);
    console.log(`index.html: ${(demo.bytes / 1e6).toFixed(2)} MB downloaded, first prompt after ${demo.seconds.toFixed(2)} s`);
    const slow = await visit(browser, served, base + 'index.html?answers=', prompt, HOME_LINE);
    console.log(`index.html at 16 Mbit/s, 40 ms: first prompt after ${slow.seconds.toFixed(2)} s`);
    const start = await visit(browser, served, base + 'index.html', () => {
        const picture = document.getElementById('start-picture');
        return picture && picture.complete && !document.getElementById('start').hidden;
    }, HOME_LINE);
    console.log(`index.html at 16 Mbit/s, 40 ms: start screen with its picture after ${start.seconds.toFixed(2)} s`);
    const intro = await visit(browser, served, base + 'intro.html?key-at=70', () => Module.calledRun && document.title !== '');
    console.log(`intro.html: ${(intro.bytes / 1e6).toFixed(2)} MB downloaded, running after ${intro.seconds.toFixed(2)} s`);

    const run = await visit(browser, served, base + 'index.html?headless&answers=227', () => document.title === 'done');
    const nativeStart = Date.now();
    childProcess.spawnSync(path.join(nativeBin, 'demo'), ['--headless'], { cwd: nativeBin, input: '227' });
    const nativeSeconds = (Date.now() - nativeStart) / 1000;
    console.log(`whole headless demo (GUS): page ${run.seconds.toFixed(2)} s, native ${nativeSeconds.toFixed(2)} s`);
});
