// The time a seek takes in the demo's page: the show playing in real time, a seek to the first
// frame of each chapter and to the show's last frame (each replayed from the start unseen, as
// every seek is), measured from the request to the moment the show goes on from the target (the
// page hears of it before the target's frame goes up). The target to the end is at most 1 s. After scripts/build_web.sh and ./test.sh's set-up (puppeteer-core):
//   node bench/web/page_seek.js SITE_DIR
'use strict';
const fs = require('node:fs');
const path = require('node:path');
const { benchFolders, withSiteBrowser, PLAYS_UNASKED } = require('./bench_site.js');

const [site] = benchFolders('page_seek.js', ['SITE_DIR']);
const TO_FRAME = 5;  // the page's seek to a frame

// The chapters and the show's end, as the site lists them.
const targets = fs.readFileSync(path.join(site, 'demo-chapters.txt'), 'latin1').split('\n')
    .map((line) => line.trim().split(/\s+/))
    .filter((fields) => fields.length === 3)
    .map(([name, time, frame]) => ({ name, time, frame: parseInt(frame, 10) }));

withSiteBrowser(site, [PLAYS_UNASKED], async (browser, served) => {
    const page = await browser.newPage();
    await page.goto(served.base + 'index.html?trace&card=gus');
    await page.waitForFunction(() => document.getElementById('trace').textContent.length > 0, { timeout: 60000 });
    console.log('target       show time   reached in');
    for (const target of targets) {
        const seconds = await page.evaluate((frame, kind) => new Promise((resolve) => {
            const resumed = Module.onShowResumed;
            let start;
            Module.onShowResumed = function (chapter) {
                resumed(chapter);
                if (Module._web_frame_number() !== frame) return;
                Module.onShowResumed = resumed;
                resolve((performance.now() - start) / 1000);
            };
            start = performance.now();
            Module._web_seek(kind, frame);
        }), target.frame, TO_FRAME);
        console.log(`${target.name.padEnd(12)} ${target.time.padStart(8)}   ${seconds.toFixed(3)} s`);
    }
});
