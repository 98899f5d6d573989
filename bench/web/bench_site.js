// What the page benchmarks share: the folders named on their command line, the site served on
// a port of its own, and one headless Chromium (muted) that drives it. After
// scripts/build_web.sh and ./test.sh's set-up (puppeteer-core in tests/web).
'use strict';
const path = require('node:path');
const here = path.join(__dirname, '..', '..', 'tests', 'web');
const puppeteer = require(path.join(here, 'node_modules', 'puppeteer-core'));
const { serve } = require(path.join(here, 'static_site.js'));

// The folders the benchmark `script` takes, named in `names` (SITE_DIR first), made absolute;
// a missing one stops it with its usage.
function benchFolders(script, names) {
    const folders = process.argv.slice(2, 2 + names.length).map((folder) => path.resolve(folder));
    if (folders.length < names.length) {
        console.error(`usage: node bench/web/${script} ${names.join(' ')}`);
        process.exit(2);
    }
    return folders;
}

// Runs body(browser, served) with the site served and a browser open, and closes both after it;
// `extraArgs` are more of the browser's switches.
async function withSiteBrowser(site, extraArgs, body) {
    const served = await serve(site);
    const browser = await puppeteer.launch({
        executablePath: process.env.CHROMIUM || '/usr/bin/chromium',
        headless: 'new',
        args: ['--no-sandbox', '--mute-audio', ...extraArgs],
    });
    try {
        await body(browser, served);
    } finally {
        await browser.close();
        served.server.close();
    }
}

// The switch that lets a page play sound before a key or a click.
const PLAYS_UNASKED = '--autoplay-policy=no-user-gesture-required';

module.exports = { benchFolders, withSiteBrowser, PLAYS_UNASKED };
