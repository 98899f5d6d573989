// The browser page's pictures for the README, and their comparison, in headless Chromium:
//   node scripts/page_screenshots.js make SITE_DIR FOLDER       writes the pictures into FOLDER
//   node scripts/page_screenshots.js compare COMMITTED MADE      exit 1 when they differ
// Each picture carries, as PNG text chunks, what the page showed that does not depend on how a
// browser draws letters: the page's visible text, and the program's picture on the screen (its
// size, shape and a hash of its pixels). Two pictures are the same when these are equal and the
// pixels differ only as another run's text rendering may (a few faint pixels), so that the check
// is exact where the page's content is and tolerant only where the browser's drawing is.
'use strict';
const crypto = require('node:crypto');
const fs = require('node:fs');
const path = require('node:path');
const zlib = require('node:zlib');
const here = path.join(__dirname, '..', 'tests', 'web');
const puppeteer = require(path.join(here, 'node_modules', 'puppeteer-core'));
const { serve } = require(path.join(here, 'static_site.js'));

const DESKTOP = { width: 1280, height: 800 };
const PHONE = { width: 390, height: 844, deviceScaleFactor: 2, isMobile: true, hasTouch: true };
// The pictures: file name, the window, the address, and what the page must show first.
const PICTURES = [
    { name: '15-page-start.png', viewport: DESKTOP, address: 'index.html', ready: 'start' },
    { name: '16-page-phone-prompt.png', viewport: PHONE, address: 'index.html?answers=', ready: 'prompt' },
];
// A pixel counts as different when a channel differs by more than this; a picture, when more
// than this share of its pixels does.
const PIXEL_TOLERANCE = 48;
const SHARE_TOLERANCE = 0.002;

function usage() {
    console.error('usage: node scripts/page_screenshots.js make SITE_DIR FOLDER | compare COMMITTED MADE');
    process.exit(2);
}

// The PNG's chunks: [{type, data}] in order.
function pngChunks(bytes) {
    const chunks = [];
    for (let at = 8; at + 12 <= bytes.length;) {
        const length = bytes.readUInt32BE(at);
        chunks.push({ type: bytes.toString('latin1', at + 4, at + 8), data: bytes.subarray(at + 8, at + 8 + length) });
        at += 12 + length;
    }
    return chunks;
}

function chunk(type, data) {
    const head = Buffer.alloc(8);
    head.writeUInt32BE(data.length, 0);
    head.write(type, 4, 'latin1');
    const crc = Buffer.alloc(4);
    crc.writeUInt32BE(zlib.crc32(Buffer.concat([head.subarray(4), data])), 0);
    return Buffer.concat([head, data, crc]);
}

// The PNG with text chunks (keyword: UTF-8 text, as iTXt) before its end.
function withTexts(png, texts) {
    const end = png.length - 12;  // IEND
    const added = Object.entries(texts).map(([keyword, text]) =>
        chunk('iTXt', Buffer.concat([Buffer.from(keyword, 'latin1'), Buffer.from([0, 0, 0, 0, 0]), Buffer.from(text, 'utf8')])));
    return Buffer.concat([png.subarray(0, end), ...added, png.subarray(end)]);
}

function texts(png) {
    const found = {};
    for (const { type, data } of pngChunks(png)) {
        if (type !== 'iTXt') continue;
        const keywordEnd = data.indexOf(0);
        found[data.toString('latin1', 0, keywordEnd)] = data.subarray(keywordEnd + 5).toString('utf8');
    }
    return found;
}

async function withBrowser(body) {
    const browser = await puppeteer.launch({
        executablePath: process.env.CHROMIUM || '/usr/bin/chromium',
        headless: 'new',
        args: ['--no-sandbox', '--mute-audio', '--hide-scrollbars', '--font-render-hinting=none'],
    });
    try {
        return await body(browser);
    } finally {
        await browser.close();
    }
}

// The page held still for its picture: fonts and pictures in, the page's clock stopped (a prompt's
// cursor stopped while it shows).
async function holdStill(page, ready) {
    const session = await page.createCDPSession();
    if (ready === 'start') {
        await page.waitForFunction(() => {
            const picture = document.getElementById('start-picture');
            return picture && picture.complete && picture.naturalWidth > 0 && !document.getElementById('start').hidden;
        });
    } else {
        await page.waitForFunction(() => Module.shownPicture && document.querySelectorAll('#prompt-keys button').length > 0);
    }
    await page.evaluate(() => document.fonts.ready);
    for (;;) {
        await session.send('Emulation.setVirtualTimePolicy', { policy: 'pause' });
        if (ready !== 'prompt') return;
        // The cursor's cell, under the last line's start, lit in the picture drawn.
        const cursorShown = await page.evaluate(() => {
            const picture = Module.shownPicture();
            const row = document.getElementById('console').textContent.trimEnd().split('\n').length;
            return picture.getContext('2d').getImageData(4, row * 16 + 13, 1, 1).data[0] > 0;
        });
        if (cursorShown) return;
        await session.send('Emulation.setVirtualTimePolicy', { policy: 'advance', budget: 60 });
        await new Promise((resolve) => session.once('Emulation.virtualTimeBudgetExpired', resolve));
    }
}

async function make(site, folder) {
    fs.mkdirSync(folder, { recursive: true });
    const served = await serve(site);
    try {
        await withBrowser(async (browser) => {
            for (const picture of PICTURES) {
                const page = await browser.newPage();
                await page.setViewport(picture.viewport);
                await page.goto(served.base + picture.address);
                await holdStill(page, picture.ready);
                const shown = await page.evaluate(() => {
                    if (!window.Module || !Module.shownPicture) return { text: document.body.innerText, screen: 'none' };
                    const picture = Module.shownPicture();
                    const pixels = picture.getContext('2d').getImageData(0, 0, picture.width, picture.height).data;
                    return { text: document.body.innerText, screen: `${picture.width} x ${picture.height}, shape ${Module.shownShape.join(':')}`,
                        pixels: Array.from(pixels) };
                });
                const screen = shown.pixels
                    ? `${shown.screen}, sha256 ${crypto.createHash('sha256').update(Uint8Array.from(shown.pixels)).digest('hex')}`
                    : shown.screen;
                const png = Buffer.from(await page.screenshot({ type: 'png' }));
                fs.writeFileSync(path.join(folder, picture.name), withTexts(png, { 'Page text': shown.text, 'Screen': screen }));
                await page.close();
            }
        });
    } finally {
        served.server.close();
    }
}

// The share of pixels of two pictures of one size that differ by more than the tolerance; the
// pictures decoded by the browser.
async function differingShare(browser, a, b) {
    const page = await browser.newPage();
    try {
        return await page.evaluate(async (first, second, tolerance) => {
            const decode = async (data) => {
                const image = await createImageBitmap(await (await fetch('data:image/png;base64,' + data)).blob());
                const canvas = new OffscreenCanvas(image.width, image.height);
                const context = canvas.getContext('2d');
                context.drawImage(image, 0, 0);
                return context.getImageData(0, 0, image.width, image.height);
            };
            const [x, y] = [await decode(first), await decode(second)];
            if (x.width !== y.width || x.height !== y.height) return 1;
            let differing = 0;
            for (let i = 0; i < x.data.length; i += 4) {
                const most = Math.max(Math.abs(x.data[i] - y.data[i]), Math.abs(x.data[i + 1] - y.data[i + 1]),
                    Math.abs(x.data[i + 2] - y.data[i + 2]));
                if (most > tolerance) ++differing;
            }
            return differing / (x.width * x.height);
        }, a.toString('base64'), b.toString('base64'), PIXEL_TOLERANCE);
    } finally {
        await page.close();
    }
}

async function compare(committedFolder, madeFolder) {
    let failures = 0;
    await withBrowser(async (browser) => {
        for (const { name } of PICTURES) {
            const committed = path.join(committedFolder, name);
            const made = path.join(madeFolder, name);
            if (!fs.existsSync(committed) || !fs.existsSync(made)) continue;  // the caller tells of missing ones
            const [a, b] = [fs.readFileSync(committed), fs.readFileSync(made)];
            const [textsA, textsB] = [texts(a), texts(b)];
            for (const keyword of ['Page text', 'Screen']) {
                if (textsA[keyword] !== textsB[keyword]) {
                    console.log(`FAIL: ${name}: the page's ${keyword === 'Screen' ? 'screen' : 'text'} differs:\n` +
                        `  committed: ${JSON.stringify(textsA[keyword])}\n  made:      ${JSON.stringify(textsB[keyword])}`);
                    ++failures;
                }
            }
            const share = await differingShare(browser, a, b);
            if (share > SHARE_TOLERANCE) {
                console.log(`FAIL: ${name}: ${(share * 100).toFixed(2)}% of its pixels differ`);
                ++failures;
            }
        }
    });
    return failures;
}

const [mode, first, second] = process.argv.slice(2);
if (!first || !second || (mode !== 'make' && mode !== 'compare')) usage();
if (mode === 'make') {
    make(path.resolve(first), path.resolve(second)).catch((error) => {
        console.error(`page_screenshots.js: ${error.message}`);
        process.exit(1);
    });
} else {
    compare(path.resolve(first), path.resolve(second)).then((failures) => process.exit(failures > 0 ? 1 : 0), (error) => {
        console.error(`page_screenshots.js: ${error.message}`);
        process.exit(1);
    });
}
