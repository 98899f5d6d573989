// The browser build in headless Chromium against the native programs: the same traces line by
// line, real-time pacing with running sound, Escape's end message and a missing data file's
// message on the page's console.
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
const { site, nativeBin, CHROMIUM, CHROMIUM_PLAYING_UNASKED, sharedBrowser } = require('./shared_browser.js');

const RUN_TIMEOUT = 600000;

// The native program run headless in `folder` (the native build's by default), its stdin `input`.
function runNative(program, args, input = '', folder = nativeBin) {
    const result = childProcess.spawnSync(path.join(folder, program), args, { cwd: folder, input, encoding: 'latin1' });
    assert.strictEqual(result.error, undefined);
    return result;
}

function nativeTrace(program, args, input) {
    const folder = fs.mkdtempSync(path.join(os.tmpdir(), 'web-test-'));
    try {
        const file = path.join(folder, 'trace.txt');
        runNative(program, ['--headless', '--trace', file, ...args], input);
        return fs.readFileSync(file, 'latin1');
    } finally {
        fs.rmSync(folder, { recursive: true, force: true });
    }
}

// Where two traces part, or null when they are equal line for line.
function firstDifference(actual, expected) {
    const a = actual.split('\n');
    const b = expected.split('\n');
    for (let i = 0; i < Math.max(a.length, b.length); ++i)
        if (a[i] !== b[i]) return `line ${i + 1}: page ${JSON.stringify(a[i])}, native ${JSON.stringify(b[i])}`;
    return null;
}

const consoleLines = (text) => text.split('\n').map((line) => line.trimEnd()).filter((line) => line !== '');

// Sound without a key press, for the runs whose answers are in the address.
const shared = sharedBrowser(CHROMIUM_PLAYING_UNASKED);
const openPage = shared.openPage;

// Opens the page and waits until the program has ended; gives its trace and console.
async function runPage(address, base) {
    const { page, errors } = await openPage(address, base);
    try {
        await page.waitForFunction(() => document.title === 'done' || document.title === 'failed', {
            timeout: RUN_TIMEOUT,
            polling: 200,
        });
        return {
            title: await page.title(),
            trace: await page.$eval('#trace', (element) => element.textContent),
            console: await page.$eval('#console', (element) => element.textContent),
            errors,
        };
    } finally {
        await page.close();
    }
}

test('a headless run on the page gives the native trace line for line', async (t) => {
    // The page's address, and the same run's native options and prompt answers.
    const demo = (answers) => ({ page: `index.html?headless&trace&answers=${answers}`, program: 'demo', args: [], input: answers });
    const intro = (query, args) => ({ page: `intro.html?headless&trace&${query}`, program: 'intro', args, input: '' });
    const runs = [
        { name: 'demo, Sound Blaster', ...demo('127') },
        { name: 'demo, Gravis UltraSound', ...demo('227') },
        { name: 'intro, key at 300', ...intro('key-at=300', ['--key-at', '300']) },
        ...[25, 43, 50].map((lines) => ({
            name: `intro, ${lines} lines`,
            ...intro(`key-at=300&lines=${lines}`, ['--key-at', '300', '--lines', String(lines)]),
        })),
    ];
    for (const run of runs) {
        await t.test(run.name, async () => {
            const expected = nativeTrace(run.program, run.args, run.input);
            const result = await runPage(run.page);
            assert.deepStrictEqual(result.errors, []);
            assert.strictEqual(result.title, 'done');
            assert.ok(expected.length > 0);
            assert.strictEqual(firstDifference(result.trace, expected), null);
        });
    }
});

test('in real time the page shows 70 frames a second with its sound running and fed', async () => {
    const { page, errors } = await openPage('index.html?trace&answers=227');
    try {
        const frames = () => page.$eval('#trace', (element) => element.textContent.split('\n').length - 1);
        const fed = () => page.evaluate(() => Module.audioFramesFed || 0);
        await page.waitForFunction(() => document.getElementById('trace').textContent.length > 0, { timeout: 60000 });
        await new Promise((resolve) => setTimeout(resolve, 1000));  // past the start
        const start = { frames: await frames(), fed: await fed(), time: Date.now() };
        await new Promise((resolve) => setTimeout(resolve, 5000));
        const end = { frames: await frames(), fed: await fed(), time: Date.now() };
        const perSecond = (end.frames - start.frames) / ((end.time - start.time) / 1000);
        assert.ok(perSecond >= 66 && perSecond <= 74, `${perSecond.toFixed(1)} frames a second`);
        assert.strictEqual(await page.evaluate(() => Module.audioContext.state), 'running');
        assert.ok(end.fed > start.fed, 'the sound output asked for more sound');
        assert.deepStrictEqual(errors, []);
    } finally {
        await page.close();
    }
});

test('with nosound the music keeps its pace unheard: no sound output, the position moves on', async () => {
    const { page, errors } = await openPage('index.html?trace&nosound&answers=227');
    try {
        const lastLine = () => page.$eval('#trace', (element) => element.textContent.trimEnd().split('\n').pop());
        await page.waitForFunction(() => document.getElementById('trace').textContent.length > 0, { timeout: 60000 });
        await new Promise((resolve) => setTimeout(resolve, 3000));
        const [frame, order, row] = (await lastLine()).split(' ').map(Number);
        const heardRows = order * 64 + row;
        // About 3 s of the module played: a row lasts some hundredths of a second.
        assert.ok(frame > 150 && heardRows > 10, `frame ${frame}, order ${order}, row ${row}`);
        assert.strictEqual(await page.evaluate(() => Module.audioContext), undefined);
        assert.deepStrictEqual(errors, []);
    } finally {
        await page.close();
    }
});

// In a browser of its own with the ordinary autoplay rule: the sound may start only after a key.
test('keys typed on the page answer the prompts and start the sound; Alt+Enter, then Escape', async () => {
    const expected = consoleLines(runNative('demo', ['--headless', '--escape-at', '50'], '227').stdout).pop();
    const visitor = await puppeteer.launch({ executablePath: CHROMIUM, headless: 'new', args: ['--no-sandbox', '--mute-audio'] });
    try {
        const page = await visitor.newPage();
        const errors = [];
        page.on('pageerror', (error) => errors.push(error.message));
        await page.goto(shared.served.base + 'index.html?trace');
        await page.waitForFunction(() => document.getElementById('console').textContent.includes('sound card'));
        for (const key of '9227') await page.keyboard.press(key);  // 9 is no card: dropped, as in the terminal
        await page.waitForFunction(() => document.getElementById('trace').textContent.split('\n').length > 50, {
            timeout: 60000,
        });
        assert.strictEqual(await page.evaluate(() => Module.audioContext.state), 'running');
        // Alt+Enter is the page's: full screen on and off, the show going on.
        const altEnter = async () => {
            await page.keyboard.down('Alt');
            await page.keyboard.press('Enter');
            await page.keyboard.up('Alt');
            await new Promise((resolve) => setTimeout(resolve, 300));
        };
        await altEnter();
        assert.strictEqual(await page.evaluate(() => document.fullscreenElement && document.fullscreenElement.id), 'monitor');
        await altEnter();
        assert.strictEqual(await page.evaluate(() => document.fullscreenElement), null);
        assert.notStrictEqual(await page.title(), 'done');
        await page.keyboard.press('Escape', { delay: 100 });  // held as a hand holds it, over a few frames
        await page.waitForFunction(() => document.title === 'done', { timeout: 30000 });
        const text = await page.$eval('#console', (element) => element.textContent);
        assert.strictEqual(consoleLines(text).pop(), expected);
        // The screen shows the console again: grey text on black, none of the show's colours.
        const coloured = await page.evaluate(() => {
            const picture = Module.shownPicture();
            const pixels = picture.getContext('2d').getImageData(0, 0, picture.width, picture.height).data;
            let count = 0;
            for (let i = 0; i < pixels.length; i += 4) count += pixels[i] !== pixels[i + 1] || pixels[i + 1] !== pixels[i + 2];
            return count;
        });
        assert.strictEqual(coloured, 0);
        assert.deepStrictEqual(errors, []);
    } finally {
        await visitor.close();
    }
});

test('a data file missing from the site gives the native message', async (t) => {
    for (const missing of ['zub', 'vorn']) {
        await t.test(missing, async () => {
            const folder = fs.mkdtempSync(path.join(os.tmpdir(), 'web-test-'));
            const served = await serve(site, [missing]);
            try {
                for (const file of ['demo', 'zub', 'ix', 'vorn'])
                    if (file !== missing) fs.copyFileSync(path.join(nativeBin, file), path.join(folder, file));
                fs.chmodSync(path.join(folder, 'demo'), 0o755);
                const native = runNative('demo', ['--headless'], '127', folder);
                const result = await runPage('index.html?headless&answers=127', served.base);
                assert.strictEqual(result.title, 'done');
                const lines = consoleLines(result.console);
                assert.ok(lines.includes(consoleLines(native.stdout).pop()), result.console);
                const complaint = consoleLines(native.stderr)[0].replace(/; looked in .*/, '');
                assert.ok(lines.some((line) => line.startsWith(complaint)), `${complaint} in ${result.console}`);
            } finally {
                served.server.close();
                fs.rmSync(folder, { recursive: true, force: true });
            }
        });
    }
});
