// The page as a visitor meets it: the start screen, touch at a phone's size, the control bar and
// the page's own keys, sound that cannot start, and every way the page can fail, each shown on
// the page with the title saying so.
//   WEB_SITE=DIR NATIVE_BIN=DIR node --test tests/web/
'use strict';
const test = require('node:test');
const assert = require('node:assert');
const childProcess = require('node:child_process');
const fs = require('node:fs');
const os = require('node:os');
const path = require('node:path');
const puppeteer = require('puppeteer-core');
const { serve } = require('./static_site.js');

const site = process.env.WEB_SITE;
const nativeBin = process.env.NATIVE_BIN;
const CHROMIUM = process.env.CHROMIUM || '/usr/bin/chromium';
const DESKTOP = { width: 1280, height: 800 };
const PHONE = { width: 390, height: 844, deviceScaleFactor: 3, isMobile: true, hasTouch: true };

const sleep = (milliseconds) => new Promise((resolve) => setTimeout(resolve, milliseconds));
const consoleLines = (text) => text.split('\n').map((line) => line.trimEnd()).filter((line) => line !== '');
const lastNativeLine = (args, input) =>
    consoleLines(childProcess.spawnSync(path.join(nativeBin, 'demo'), args, { cwd: nativeBin, input, encoding: 'latin1' }).stdout).pop();

let served;
test.before(async () => {
    assert.ok(site && nativeBin, 'WEB_SITE and NATIVE_BIN name the site and the native build');
    served = await serve(site);
});
test.after(() => served && served.server.close());

// A browser with the ordinary autoplay rule (sound only after a gesture), or one that plays unasked.
async function withBrowser(playsUnasked, body) {
    const args = ['--no-sandbox', '--mute-audio'];
    if (playsUnasked) args.push('--autoplay-policy=no-user-gesture-required');
    const browser = await puppeteer.launch({ executablePath: CHROMIUM, headless: 'new', args });
    try {
        await body(browser);
    } finally {
        await browser.close();
    }
}

async function openPage(browser, address, viewport = DESKTOP, base = served.base) {
    const page = await browser.newPage();
    const errors = [];
    page.on('pageerror', (error) => errors.push(error.message));
    await page.setViewport(viewport);
    await page.goto(base + address);
    return { page, errors };
}

const showing = (page) => page.waitForFunction(() => document.body.classList.contains('showing'), { timeout: 60000 });
const framesShown = (page) => page.evaluate(() => Module.framesShown || 0);
const soundState = (page) => page.evaluate(() => Module.audioContext && Module.audioContext.state);

// The frames shown a second over a few seconds of the show.
async function frameRate(page, seconds) {
    const start = { frames: await framesShown(page), time: Date.now() };
    await sleep(seconds * 1000);
    const end = { frames: await framesShown(page), time: Date.now() };
    return (end.frames - start.frames) / ((end.time - start.time) / 1000);
}

test('the start screen says what the show is; Play starts it with sound and without a prompt', async () => {
    await withBrowser(false, async (browser) => {
        const { page, errors } = await openPage(browser, 'index.html');
        const screen = await page.$eval('#start', (element) => ({
            hidden: element.hidden,
            title: element.querySelector('h1').textContent,
            picture: element.querySelector('img').naturalWidth,
            text: element.textContent,
        }));
        assert.strictEqual(screen.hidden, false);
        assert.strictEqual(screen.title, 'Glasswander by Veltrix');
        assert.match(screen.text, /Photosensitivity warning/);
        await page.waitForFunction(() => document.querySelector('#start img').complete);
        assert.strictEqual(await page.$eval('#start img', (element) => element.naturalWidth), 640);
        await page.click('#play');
        await showing(page);
        await page.waitForFunction(() => Module.audioContext && Module.audioContext.state === 'running');
        assert.strictEqual(await page.$eval('#start', (element) => element.hidden), true);
        assert.doesNotMatch(await page.$eval('#console', (element) => element.textContent), /sound card/);
        assert.deepStrictEqual(errors, []);
    });
});

test('at a phone size the show starts, plays at 70 frames a second and stops by taps alone', async () => {
    const expected = lastNativeLine(['--headless', '--escape-at', '50'], '227');
    await withBrowser(false, async (browser) => {
        const { page, errors } = await openPage(browser, 'index.html', PHONE);
        await page.tap('#play-ask');
        // The prompts' keys as buttons: each prompt offers exactly the keys it takes.
        for (const [offered, tapped] of [['12', '2'], ['2345678', '2'], ['01234567', '7']]) {
            await page.waitForFunction((keys) => {
                const buttons = [...document.querySelectorAll('#prompt-keys button')];
                return buttons.map((button) => button.textContent).join('') === keys;
            }, {}, offered);
            await page.tap(`#prompt-keys button[aria-label="Key ${tapped}"]`);
        }
        await showing(page);
        assert.strictEqual(await page.$eval('#prompt-keys', (element) => element.hidden), true);
        const ratio = await page.$eval('#screen', (element) => element.clientWidth / element.clientHeight);
        assert.ok(Math.abs(ratio - 4 / 3) < 0.01, `the screen is ${ratio.toFixed(3)}:1 in portrait`);
        await sleep(1000);  // past the start
        const perSecond = await frameRate(page, 5);
        assert.ok(perSecond >= 66 && perSecond <= 74, `${perSecond.toFixed(1)} frames a second`);
        await page.tap('#stop');
        await page.waitForFunction(() => document.title === 'done', { timeout: 30000 });
        assert.strictEqual(consoleLines(await page.$eval('#console', (element) => element.textContent)).pop(), expected);
        assert.deepStrictEqual(errors, []);
    });
});

// The console at a prompt: its cursor blinks on the page while the program sleeps, and where the
// text lies within 40 columns on a narrow screen those columns take the screen's width.
test("the console's cursor blinks without waking the program; on a phone its letters take the width", async () => {
    const cases = [
        { name: 'desktop, a prompt', viewport: DESKTOP, address: 'index.html?answers=', until: '2. GUS', columns: 80 },
        { name: 'phone, a prompt', viewport: PHONE, address: 'index.html?answers=', until: '2. GUS', columns: 40 },
        { name: 'phone, the IRQ prompt', viewport: PHONE, address: 'index.html?answers=22', until: '7)=15', columns: 40 },
        { name: 'phone, the end line of 74 columns', viewport: PHONE, address: 'index.html?headless&answers=227&escape-at=50',
            columns: 80, ended: true },
    ];
    await withBrowser(false, async (browser) => {
        for (const c of cases) {
            const { page, errors } = await openPage(browser, c.address, c.viewport);
            if (c.ended) await page.waitForFunction(() => document.title === 'done', { timeout: 60000 });
            else await page.waitForFunction((text) => document.getElementById('console').textContent.includes(text) &&
                document.querySelectorAll('#prompt-keys button').length > 0, {}, c.until);
            const shown = await page.evaluate(() => {
                const screen = document.getElementById('screen');
                return { width: Module.shownPicture().width, shape: Module.shownShape,
                    canvas: Module.canvas.getBoundingClientRect().width, screen: screen.clientWidth };
            });
            assert.strictEqual(shown.width, c.columns * 9, `${c.name}: the picture's width`);
            assert.deepStrictEqual(shown.shape, c.columns === 80 ? [80, 60] : [40, 60], `${c.name}: its shape`);
            if (c.viewport === PHONE)
                assert.ok(Math.abs(shown.canvas - shown.screen) < 1, `${c.name}: ${shown.canvas} px of the screen's ${shown.screen}`);
            if (!c.ended) {
                // The cursor's cell (under the last line's start) seen lit and dark in the canvas,
                // while the program draws nothing.
                const drawn = await framesShown(page);
                await page.waitForFunction(() => {
                    const lines = document.getElementById('console').textContent.trimEnd().split('\n').length;
                    const factor = Module.canvas.width / Module.shownPicture().width;
                    const y = Math.floor((lines * 16 + 13.5) * factor);
                    const lit = Module.canvas.getContext('2d').getImageData(Math.floor(4 * factor), y, 1, 1).data[0] > 0;
                    window.cursorSeen = (window.cursorSeen || 0) | (lit ? 1 : 2);
                    return window.cursorSeen === 3;
                }, { polling: 20, timeout: 10000 });
                assert.strictEqual(await framesShown(page), drawn, `${c.name}: the program drew nothing while the cursor blinked`);
            }
            assert.deepStrictEqual(errors, [], c.name);
            await page.close();
        }
        // A phone turned at a prompt: the sleeping console is drawn again for the screen's new shape.
        const { page } = await openPage(browser, 'index.html?answers=', PHONE);
        await page.waitForFunction(() => Module.shownShape && Module.shownShape[0] === 40);
        await page.setViewport({ ...PHONE, width: PHONE.height, height: PHONE.width });
        await page.waitForFunction(() => Module.shownShape[0] === 80 &&
            Math.abs(Module.canvas.getBoundingClientRect().height - document.getElementById('screen').clientHeight) < 1);
        await page.close();
    });
});

// The PNG's width and height from its header.
function pngSize(file) {
    const bytes = fs.readFileSync(file);
    assert.strictEqual(bytes.toString('latin1', 1, 4), 'PNG');
    return { width: bytes.readUInt32BE(16), height: bytes.readUInt32BE(20) };
}

test("the page's keys: Pause and Ctrl+P hold picture and sound, Ctrl+M mutes, F12 saves a 4:3 PNG", async () => {
    const downloads = fs.mkdtempSync(path.join(os.tmpdir(), 'web-shots-'));
    try {
        await withBrowser(true, async (browser) => {
            const { page, errors } = await openPage(browser, 'index.html?answers=227');
            await showing(page);
            await page.waitForFunction(() => Module.audioContext && Module.audioContext.state === 'running');
            const pauses = [
                { name: 'Pause', press: () => page.keyboard.press('Pause') },
                {
                    name: 'Ctrl+P',
                    press: async () => {
                        await page.keyboard.down('Control');
                        await page.keyboard.press('KeyP');
                        await page.keyboard.up('Control');
                    },
                },
            ];
            for (const pause of pauses) {
                await pause.press();
                await page.waitForFunction(() => Module.audioContext.state === 'suspended');
                const held = await framesShown(page);
                await sleep(500);
                assert.strictEqual(await framesShown(page), held, `${pause.name}: the picture holds`);
                await pause.press();
                await page.waitForFunction(() => Module.audioContext.state === 'running');
                await page.waitForFunction((frames) => Module.framesShown > frames + 10, {}, held);
            }

            const gain = () => page.evaluate(() => Module.audioGain.gain.value);
            await page.keyboard.down('Control');
            await page.keyboard.press('KeyM');
            assert.strictEqual(await gain(), 0);
            await page.keyboard.press('KeyM');
            await page.keyboard.up('Control');
            assert.strictEqual(await gain(), 1);

            const session = await page.createCDPSession();
            await session.send('Browser.setDownloadBehavior', { behavior: 'allow', downloadPath: downloads, eventsEnabled: true });
            const saved = new Promise((resolve) => session.on('Browser.downloadProgress', (event) => {
                if (event.state === 'completed') resolve();
            }));
            await page.keyboard.press('F12');
            await saved;
            const { width, height } = pngSize(path.join(downloads, 'shot-0001.png'));
            assert.strictEqual(width * 3, height * 4, `${width} x ${height}`);
            assert.strictEqual(await page.title(), 'Glasswander', 'the show goes on');
            assert.deepStrictEqual(errors, []);
        });
    } finally {
        fs.rmSync(downloads, { recursive: true, force: true });
    }
});

test('sound that cannot start: a second after the click the show goes on, unheard, and says so', async () => {
    await withBrowser(false, async (browser) => {
        const page = await browser.newPage();
        const errors = [];
        page.on('pageerror', (error) => errors.push(error.message));
        // An output that never starts, as on a machine without one.
        await page.evaluateOnNewDocument(() => {
            const Real = window.AudioContext;
            window.AudioContext = class extends Real {
                constructor(options) {
                    super(options);
                    super.suspend();
                }
                resume() { return Promise.resolve(); }
            };
        });
        await page.setViewport(DESKTOP);
        await page.goto(served.base + 'index.html?trace&card=gus');
        await showing(page);
        await page.click('#screen');  // the gesture after which sound would start
        await page.waitForFunction(() => /No sound output/.test(document.getElementById('sound-note').textContent), {
            timeout: 30000,
        });
        assert.strictEqual(await page.$eval('#sound-note', (element) => element.hidden), false);
        // The title picture gives way to the next step only as the music goes on.
        await page.waitForFunction(() => / wipe_out\n/.test(document.getElementById('trace').textContent), { timeout: 60000 });
        assert.deepStrictEqual(errors, []);
    });
});

test('every failure is shown on the page, the title says failed, nothing is left uncaught', async (t) => {
    const script = fs.readFileSync(path.join(site, 'demo.js'));
    const cases = [
        { name: 'demo.js missing', missing: ['demo.js'], shown: /demo\.js could not be loaded/ },
        { name: 'demo.js cut off', replaced: { 'demo.js': script.subarray(0, script.length / 2) }, shown: /demo\.js is damaged/ },
        { name: 'demo.wasm missing', missing: ['demo.wasm'], shown: /demo\.wasm could not be loaded/ },
        { name: 'demo.wasm broken', replaced: { 'demo.wasm': Buffer.from('not a program') }, shown: /demo\.wasm could not be loaded/ },
    ];
    await withBrowser(true, async (browser) => {
        for (const failure of cases) {
            await t.test(failure.name, async () => {
                const broken = await serve(site, failure.missing, failure.replaced);
                try {
                    const { page, errors } = await openPage(browser, 'index.html?headless&answers=127', DESKTOP, broken.base);
                    await page.waitForFunction(() => document.title === 'failed', { timeout: 60000 });
                    const shown = await page.$eval('#failure', (element) => ({ hidden: element.hidden, text: element.textContent }));
                    assert.strictEqual(shown.hidden, false);
                    assert.match(shown.text, failure.shown);
                    assert.deepStrictEqual(errors, []);
                    await page.close();
                } finally {
                    broken.server.close();
                }
            });
        }
        // The program's own ends: an error exits non-zero, --help normally; both name the program.
        const runs = [
            { address: 'index.html?scale=0', title: 'failed', line: 'demo: --scale takes a whole number from 1 to 16' },
            { address: 'intro.html?bogus', title: 'failed', line: 'intro: unknown option --bogus (see --help)' },
            { address: 'index.html?help', title: 'done', line: 'Ctrl+M               mute and unmute the sound' },
        ];
        for (const run of runs) {
            await t.test(run.address, async () => {
                const { page, errors } = await openPage(browser, run.address);
                await page.waitForFunction(() => document.title === 'done' || document.title === 'failed', { timeout: 60000 });
                assert.strictEqual(await page.title(), run.title);
                const lines = consoleLines(await page.$eval('#console', (element) => element.textContent));
                assert.ok(lines.some((line) => line.trim() === run.line), lines.join('\n'));
                assert.deepStrictEqual(errors, []);
                await page.close();
            });
        }
    });
});

// The page's thread held for 30 ms every half second while the show plays; the underruns the
// sound output saw meanwhile.
async function underrunsUnderBusyPage(browser, withoutWorklet) {
    const page = await browser.newPage();
    const errors = [];
    page.on('pageerror', (error) => errors.push(error.message));
    if (withoutWorklet) {
        await page.evaluateOnNewDocument(() =>
            Object.defineProperty(BaseAudioContext.prototype, 'audioWorklet', { get: () => undefined }));
    }
    await page.goto(served.base + 'index.html?answers=227');
    await showing(page);
    await page.waitForFunction(() => Module.audioContext.state === 'running' && Module.audioUnderruns !== undefined ||
        (Module.audioFramesFed > 0 && Module.audioContext.state === 'running'), { timeout: 30000 });
    await sleep(1000);  // past the start
    const before = await page.evaluate(() => Module.audioUnderruns || 0);
    await page.evaluate(() => {
        window.busy = setInterval(() => {
            const end = performance.now() + 30;
            while (performance.now() < end);
        }, 500);
    });
    await sleep(5000);
    const after = await page.evaluate(() => {
        clearInterval(window.busy);
        return Module.audioUnderruns || 0;
    });
    assert.strictEqual(await page.title(), 'Glasswander', 'the show went on');
    assert.deepStrictEqual(errors, []);
    await page.close();
    return after - before;
}

test('the sound plays on through a busy page: the worklet sees no underrun', async (t) => {
    await withBrowser(true, async (browser) => {
        assert.strictEqual(await underrunsUnderBusyPage(browser, false), 0);
        // Without AudioWorklet the page's ScriptProcessor is asked for each block on the busy thread.
        t.diagnostic(`without AudioWorklet: ${await underrunsUnderBusyPage(browser, true)} underruns`);
    });
});

test('the first prompt comes before the data files; the show waits for them only where it reads them', async () => {
    const slow = await serve(site, [], {}, ['zub', 'ix', 'vorn']);
    try {
        await withBrowser(true, async (browser) => {
            const { page, errors } = await openPage(browser, 'index.html?trace', DESKTOP, slow.base);
            await page.waitForFunction(() => document.getElementById('console').textContent.includes('Select sound card'));
            for (const key of '227') await page.keyboard.press(key);
            // The answers are taken; the show cannot start without its first module.
            await page.waitForFunction(() => document.getElementById('console').textContent.includes('7)=15'));
            assert.strictEqual(await page.$eval('#trace', (element) => element.textContent), '');
            slow.release();
            await page.waitForFunction(() => / picture_0\n/.test(document.getElementById('trace').textContent), {
                timeout: 60000,
            });
            assert.deepStrictEqual(errors, []);
        });
    } finally {
        slow.server.close();
    }
});

test('every file a page asks for is on the site, its icon included', async (t) => {
    await withBrowser(false, async (browser) => {
        for (const address of ['index.html', 'intro.html']) {
            await t.test(address, async () => {
                const page = await browser.newPage();
                const missing = [];
                page.on('response', (response) => {
                    if (response.status() >= 400) missing.push(`${response.status()} ${response.url()}`);
                });
                await page.goto(served.base + address, { waitUntil: 'networkidle0' });
                assert.ok(await page.$eval('link[rel="icon"]', (element) => element.href.endsWith('.png')));
                assert.deepStrictEqual(missing, []);
                await page.close();
            });
        }
    });
});
