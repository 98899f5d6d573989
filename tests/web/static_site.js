// The site of the browser build served for the tests and the benchmark.
'use strict';
const fs = require('node:fs');
const http = require('node:http');
const path = require('node:path');

const TYPES = { '.html': 'text/html', '.js': 'text/javascript', '.css': 'text/css', '.wasm': 'application/wasm' };

// A static server of the site folder on a free port of 127.0.0.1. Only files directly in the
// folder are served; `missing` ones answer 404 as if the site lacked them, and those named in
// `replaced` are served with the content given there instead; requests for `held` ones wait
// until `release()` is called. `bytes` counts what it has sent.
function serve(site, missing = [], replaced = {}, held = []) {
    const waiting = [];
    const served = {
        bytes: 0,
        release() {
            held = [];
            waiting.splice(0).forEach((answer) => answer());
        },
    };
    const server = http.createServer((request, response) => {
        let name;
        try {
            name = decodeURIComponent(new URL(request.url, 'http://localhost').pathname).slice(1) || 'index.html';
        } catch (error) {
            name = '';  // a malformed address names no file
        }
        const file = path.join(site, path.basename(name));
        const stand_in = Object.hasOwn(replaced, name) ? replaced[name] : null;
        if (!name || name !== path.basename(name) || missing.includes(name) || (!stand_in && !fs.existsSync(file))) {
            response.writeHead(404).end();
            return;
        }
        const answer = () => {
            const content = stand_in || fs.readFileSync(file);
            served.bytes += content.length;
            response.writeHead(200, { 'Content-Type': TYPES[path.extname(file)] || 'application/octet-stream' });
            response.end(content);
        };
        if (held.includes(name)) waiting.push(answer);
        else answer();
    });
    return new Promise((resolve) =>
        server.listen(0, '127.0.0.1', () => {
            served.server = server;
            served.base = `http://127.0.0.1:${server.address().port}/`;
            resolve(served);
        }));
}

module.exports = { serve };
