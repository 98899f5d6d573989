// The page's cost on the browser's main thread (CDP's TaskDuration over 5 s, side by side in one
// browser): per frame of the show against a plain page that puts the same kind of 8-bit frame
// through a palette into a 320 x 200 canvas scaled by CSS, the share of a thread the demo's page
// takes while a prompt waits, and the frames a second of the live page with ?trace through the
// lens scene, all at 1280 x 800. After scripts/build_web.sh and ./test.sh's set-up (puppeteer-core):
//   node bench/web/page_cost.js SITE_DIR
'use strict';
const { benchFolders, withSiteBrowser, PLAYS_UNASKED } = require('./bench_site.js');

const [site] = benchFolders('page_cost.js', ['SITE_DIR']);
const SECONDS = 5;
const sleep = (milliseconds) => new Promise((resolve) => setTimeout(resolve, milliseconds));

// A frame of 320 x 200 palette indices, changed every refresh, through a 256-colour palette
// into a canvas of its size that CSS scales to the window, 70 times a second.
const PLAIN_PAGE = `<!DOCTYPE html><html><body style="margin:0;background:#000">
<canvas id="screen" width="320" height="200" style="width:100vw;height:75vw;image-rendering:pixelated"></canvas>
<script>
const context = document.getElementById('screen').getContext('2d');
const image = context.createImageData(320, 200);
const pixels = new Uint32Array(image.data.buffer);
const frame = new Uint8Array(320 * 200);
const palette = new Uint32Array(256);
for (let i = 0; i < 256; ++i) palette[i] = 0xff000000 | (i << 16) | ((255 - i) << 8) | (i >> 1);
window.framesShown = 0;
let next = performance.now();
function refresh() {
    const phase = window.framesShown;
    for (let i = 0; i < frame.length; ++i) frame[i] = (i + phase) & 0xff;
    for (let i = 0; i < frame.length; ++i) pixels[i] = palette[frame[i]];
    context.putImageData(image, 0, 0);
    ++window.framesShown;
    next += 1000 / 70;
    setTimeout(refresh, Math.max(0, next - performance.now()));
}
refresh();
</script></body></html>`;

async function taskSeconds(session) {
    const { metrics } = await session.send('Performance.getMetrics');
    return metrics.find((metric) => metric.name === 'TaskDuration').value;
}

// Main-thread seconds and frames over SECONDS, once `ready` holds.
async function measure(page, frames) {
    const session = await page.createCDPSession();
    await session.send('Performance.enable');
    const start = { task: await taskSeconds(session), frames: await frames(), time: Date.now() };
    await sleep(SECONDS * 1000);
    const end = { task: await taskSeconds(session), frames: await frames(), time: Date.now() };
    const seconds = (end.time - start.time) / 1000;
    return { task: end.task - start.task, frames: end.frames - start.frames, seconds };
}

withSiteBrowser(site, [PLAYS_UNASKED], async (browser, served) => {
    const viewport = { width: 1280, height: 800 };
    const plain = await browser.newPage();
    await plain.setViewport(viewport);
    await plain.setContent(PLAIN_PAGE);
    // The show where its picture holds still (the title) and where all of it moves (the tunnel).
    for (const [scene, address] of [['title', 'index.html?card=gus'], ['tunnel', 'index.html?card=gus&t=tunnel']]) {
        const show = await browser.newPage();
        await show.setViewport(viewport);
        await show.goto(served.base + address);
        await show.waitForFunction(() => document.body.classList.contains('showing'), { timeout: 60000 });
        await sleep(2000);
        // One after the other, each tab in front while it is measured.
        await plain.bringToFront();
        const plainCost = await measure(plain, () => plain.evaluate(() => window.framesShown));
        await show.bringToFront();
        const showCost = await measure(show, () => show.evaluate(() => Module.framesShown));
        const perFrame = (cost) => (cost.task / cost.frames) * 1000;
        const share = (cost) => ((cost.task / cost.seconds) * 100).toFixed(1);
        console.log(`plain page: ${perFrame(plainCost).toFixed(2)} ms a frame, ${(plainCost.frames / plainCost.seconds).toFixed(1)} fps, ` +
            `${share(plainCost)}% of a thread`);
        console.log(`demo page, ${scene}: ${perFrame(showCost).toFixed(2)} ms a frame, ${(showCost.frames / showCost.seconds).toFixed(1)} fps, ` +
            `${share(showCost)}% of a thread, ${(perFrame(showCost) / perFrame(plainCost)).toFixed(2)}x the plain page`);
        await show.close();
    }
    await plain.close();

    const prompt = await browser.newPage();
    await prompt.setViewport(viewport);
    await prompt.goto(served.base + 'index.html?answers=');
    await prompt.waitForFunction(() => document.getElementById('console').textContent.includes('Select sound card'));
    await sleep(1000);
    const idle = await measure(prompt, () => 0);
    console.log(`demo page at its first prompt: ${((idle.task / idle.seconds) * 100).toFixed(1)}% of a thread`);
    await prompt.close();

    const traced = await browser.newPage();
    await traced.setViewport(viewport);
    await traced.goto(served.base + 'index.html?trace&card=gus&t=lens');
    await traced.waitForFunction(() => / bouncing_lens\n/.test(document.getElementById('trace').textContent), { timeout: 60000 });
    const lens = await measure(traced, () => traced.evaluate(() => Module.framesShown));
    const lines = await traced.$eval('#trace', (element) => element.textContent.split('\n').filter((line) => line.endsWith(' bouncing_lens')).length);
    console.log(`live page with ?trace in the lens scene: ${(lens.frames / lens.seconds).toFixed(1)} fps, ${lines} lens lines traced`);
    await traced.close();
});
