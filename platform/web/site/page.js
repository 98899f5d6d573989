// The page around a program built for the browser: the address's options become the program's,
// the data files are fetched into its file system, the keys and the console are wired up, the
// trace goes into <pre id="trace">, and the title says "done" once the program has ended.
'use strict';
(function () {
    const canvas = document.getElementById('screen');
    const monitor = document.getElementById('monitor');
    const traceElement = document.getElementById('trace');
    const consoleMirror = document.getElementById('console');

    // Options in their long names without dashes: ?headless&trace&key-at=300. `answers` are the
    // keys typed at the prompts, in order; `trace` writes to the page.
    const query = new URLSearchParams(window.location.search);
    const programArguments = [];
    let answers = '';
    for (const [name, value] of query) {
        if (name === 'answers') {
            answers += value;
        } else if (name === 'trace') {
            programArguments.push('--trace=/dev/trace');
            traceElement.hidden = false;
        } else {
            programArguments.push(value === '' ? '--' + name : '--' + name + '=' + value);
        }
    }

    // The trace arrives byte by byte; whole lines are appended as frames are shown.
    let traceText = '';
    function traceByte(byte) {
        if (byte !== null) traceText += String.fromCharCode(byte);
    }
    function flushTrace() {
        const end = traceText.lastIndexOf('\n') + 1;
        if (end === 0) return;
        traceElement.append(traceText.slice(0, end));
        traceText = traceText.slice(end);
    }

    let ended = false;
    function finish(title) {
        ended = true;
        flushTrace();
        document.title = title;
    }

    // Calls the program with strings in its memory. (Not through ccall: while the program sleeps
    // that would count as a call still running and keep the program from ending.)
    function callWithStrings(exported, strings, numbers) {
        const pointers = strings.map(function (text) {
            const size = Module.lengthBytesUTF8(text) + 1;
            const pointer = Module._malloc(size);
            Module.stringToUTF8(text, pointer, size);
            return pointer;
        });
        const result = exported.apply(null, pointers.concat(numbers));
        pointers.forEach(function (pointer) { Module._free(pointer); });
        return result;
    }

    function print(text) {
        if (!ended && Module.calledRun) {
            callWithStrings(Module._web_console_print, [text + '\n'], []);
        } else {
            consoleMirror.textContent += text + '\n';
        }
    }

    // The data files are put beside the program, in its current folder; one the site lacks is
    // simply not there, and the program says so as it would on a PC.
    function fetchDataFiles() {
        Module.FS.createDevice('/dev', 'trace', null, traceByte);
        if (PAGE.data.length === 0) return;
        Module.addRunDependency('data files');
        const fetches = PAGE.data.map(function (name) {
            return fetch(name)
                .then(function (response) { return response.ok ? response.arrayBuffer() : null; })
                .catch(function () { return null; })
                .then(function (bytes) {
                    if (bytes) Module.FS.writeFile('/' + name, new Uint8Array(bytes));
                });
        });
        Promise.all(fetches).then(function () { Module.removeRunDependency('data files'); });
    }

    function toggleFullscreen() {
        if (document.fullscreenElement) {
            document.exitFullscreen();
        } else if (monitor.requestFullscreen) {
            monitor.requestFullscreen().catch(function () {});
        }
    }
    document.getElementById('fullscreen').addEventListener('click', toggleFullscreen);

    // Keys go to the program as the PC's; the browser keeps its shortcuts (Ctrl, the F keys).
    let enterHeldByPage = false;  // Alt+Enter's Enter: its release is the page's too
    function onKey(event, down) {
        const enter = event.code === 'Enter' || event.code === 'NumpadEnter';
        if (enter && (down ? event.altKey : enterHeldByPage)) {
            enterHeldByPage = down;
            if (down && !event.repeat) toggleFullscreen();
            event.preventDefault();
            return;
        }
        if (ended || !Module.calledRun) return;
        const taken = callWithStrings(Module._web_key, [event.code, event.key], [event.ctrlKey ? 1 : 0, down ? 1 : 0]);
        const browserShortcut = event.ctrlKey || event.metaKey || /^F\d+$/.test(event.code);
        if (taken && !browserShortcut) event.preventDefault();
    }
    window.addEventListener('keydown', function (event) { onKey(event, true); });
    window.addEventListener('keyup', function (event) { onKey(event, false); });

    window.Module = {
        arguments: programArguments,
        canvas: canvas,
        preRun: [fetchDataFiles],
        onRuntimeInitialized: function () {
            for (const key of answers) Module._web_console_type(key.charCodeAt(0));
        },
        print: print,
        printErr: print,
        onConsoleText: function (text) { consoleMirror.textContent = text; },
        onFrameShown: flushTrace,
        // The answers in the address press no key: the sound may wait for one, and the page says so.
        onAudioOpen: function (context) {
            Module.audioContext = context;
            const notice = document.getElementById('sound-waits');
            const update = function () { notice.hidden = context.state !== 'suspended'; };
            context.addEventListener('statechange', update);
            update();
        },
        onExit: function () { finish('done'); },
        onAbort: function (what) {
            consoleMirror.textContent += 'The program stopped: ' + what + '\n';
            finish('failed');
        },
    };

    const program = document.createElement('script');
    program.src = PAGE.program + '.js';
    document.body.appendChild(program);
})();
