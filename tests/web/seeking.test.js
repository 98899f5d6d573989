// Seeking on the demo's page against the native program: a link with ?t=logo starts at the
// logo's first frame and then traces what the native program traces from there; a wrong time
// says why on the page; the chapter bar and the seek keys jump while the show plays.
//   WEB_SITE=DIR NATIVE_BIN=DIR node --test tests/web/
'use strict';
const test = require('node:test');
const assert = require('node:assert');
const childProcess = require('node:child_process');
const fs = require('node:fs');
const os = require('node:os');
const path = require('node:path');
const { nativeBin, CHROMIUM_PLAYING_UNASKED, sharedBrowser } = require('./shared_browser.js');

const RUN_TIMEOUT = 600000;

function runDemo(args) {
    const result = childProcess.spawnSync(path.join(nativeBin, 'demo'), args, { cwd: nativeBin, encoding: 'latin1' });
    assert.strictEqual(result.error, undefined);
    return result;
}

// The chapters as the native program tells them: name to first frame.
function nativeChapters() {
    const chapters = new Map();
    for (const line of runDemo(['--chapters']).stdout.split('\n')) {
        const [name, , frame] = line.trim().split(/\s+/);
        if (frame) chapters.set(name, parseInt(frame, 10));
    }
    return chapters;
}

function nativeTrace(args) {
    const folder = fs.mkdtempSync(path.join(os.tmpdir(), 'web-seek-test-'));
    try {
        const file = path.join(folder, 'trace.txt');
        runDemo(['--headless', '--trace', file, ...args]);
        return fs.readFileSync(file, 'latin1');
    } finally {
        fs.rmSync(folder, { recursive: true, force: true });
    }
}

const frames = (trace) => trace.split('\n').filter((line) => line !== '').map((line) => parseInt(line, 10));

const { openPage } = sharedBrowser(CHROMIUM_PLAYING_UNASKED);

const traceOf = (page) => page.$eval('#trace', (element) => element.textContent);

test('a link with t=logo starts at the logo and traces what the native program traces from there', async () => {
    const logo = nativeChapters().get('logo');
    assert.ok(logo > 0);
    const expected = nativeTrace(['--card', 'gus', '--start-at', 'logo']);
    const { page, errors } = await openPage('index.html?headless&trace&card=gus&t=logo');
    try {
        await page.waitForFunction(() => document.title === 'done' || document.title === 'failed', {
            timeout: RUN_TIMEOUT,
            polling: 200,
        });
        assert.strictEqual(await page.title(), 'done');
        const trace = await traceOf(page);
        assert.strictEqual(frames(trace)[0], logo);
        assert.ok(trace === expected, 'the page traces what the native program traces from the logo on');
        assert.deepStrictEqual(errors, []);
    } finally {
        await page.close();
    }
});

test('a wrong time in the link says why on the page', async () => {
    const { page } = await openPage('index.html?headless&card=gus&t=12');
    try {
        await page.waitForFunction(() => document.title === 'done' || document.title === 'failed', { timeout: 60000 });
        assert.strictEqual(await page.title(), 'failed');
        const text = await page.$eval('#console', (element) => element.textContent);
        assert.ok(text.includes('--start-at 12: a bare number says no unit'), text);
    } finally {
        await page.close();
    }
});

test('the chapter bar and the seek keys jump while the show plays', async () => {
    const chapters = nativeChapters();
    const { page, errors } = await openPage('index.html?trace&card=gus');
    try {
        // Waits until the trace has a line of `frame`, after at least `after` lines.
        const seen = (frame, after) =>
            page.waitForFunction(
                (frame, after) => {
                    const lines = document.getElementById('trace').textContent.split('\n');
                    return lines.slice(after).some((line) => line.startsWith(frame + ' '));
                },
                { timeout: 60000, polling: 100 },
                frame,
                after,
            );
        const lineCount = async () => (await traceOf(page)).split('\n').length - 1;
        await page.waitForFunction(() => document.getElementById('trace').textContent.split('\n').length > 20, {
            timeout: 60000,
        });
        assert.deepStrictEqual(
            await page.$$eval('#chapter-bar button', (buttons) => buttons.map((button) => button.dataset.chapter)),
            [...chapters.keys()],
        );
        // The bar hides during the show; a click on it is still a click on a chapter.
        let from = await lineCount();
        await page.$eval('#chapter-bar button[data-chapter="lens"]', (button) => button.click());
        await seen(chapters.get('lens'), from);
        // Page Down: the next chapter, the logo.
        from = await lineCount();
        await page.keyboard.press('PageDown');
        await seen(chapters.get('logo'), from);
        // Home: back to the start, replayed unseen.
        from = await lineCount();
        await page.keyboard.press('Home');
        await seen(0, from);
        await page.keyboard.press('Escape', { delay: 100 });
        await page.waitForFunction(() => document.title === 'done', { timeout: 30000 });
        const shown = frames(await traceOf(page));
        const jumps = shown.filter((frame, i) => i > 0 && frame !== shown[i - 1] + 1);
        assert.deepStrictEqual(jumps, [chapters.get('lens'), chapters.get('logo'), 0]);
        assert.deepStrictEqual(errors, []);
    } finally {
        await page.close();
    }
});
