// What the browser test files share: the site and the native build they are told of (WEB_SITE,
// NATIVE_BIN), and one browser for a file's tests with the site served on a port of its own,
// both started before the file's tests and closed after them; pages opened on the site gather
// their uncaught errors.
'use strict';
const test = require('node:test');
const assert = require('node:assert');
const puppeteer = require('puppeteer-core');
const { serve } = require('./static_site.js');

const site = process.env.WEB_SITE;
const nativeBin = process.env.NATIVE_BIN;
const CHROMIUM = process.env.CHROMIUM || '/usr/bin/chromium';
// Headless Chromium, muted, that plays sound without a key press (for the runs whose answers are
// in the address).
const CHROMIUM_PLAYING_UNASKED = {
    executablePath: CHROMIUM,
    headless: 'new',
    args: ['--no-sandbox', '--autoplay-policy=no-user-gesture-required', '--mute-audio'],
};

// The browser launched with `options` and the site served, for the tests of the file that asks:
// `browser` and `served` are there once its tests run.
function sharedBrowser(options) {
    const shared = {
        browser: null,
        served: null,
        // A page of the site (or of another one served at `base`) and the errors left uncaught on it.
        async openPage(address, base = shared.served.base) {
            const page = await shared.browser.newPage();
            const errors = [];
            page.on('pageerror', (error) => errors.push(error.message));
            await page.goto(base + address);
            return { page, errors };
        },
    };
    test.before(async () => {
        assert.ok(site && nativeBin, 'WEB_SITE and NATIVE_BIN name the site and the native build');
        shared.served = await serve(site);
        shared.browser = await puppeteer.launch(options);
    });
    test.after(async () => {
        if (shared.browser) await shared.browser.close();
        if (shared.served) shared.served.server.close();
    });
    return shared;
}

module.exports = { site, nativeBin, CHROMIUM, CHROMIUM_PLAYING_UNASKED, sharedBrowser };
