// The page around a program built for the browser: the start screen, the address's options
// become the program's, the data files are fetched into its file system while it runs, the keys, the touch
// buttons and the control bar are wired up, the trace goes into <pre id="trace">, and the title
// says "done" once the program has ended normally, "failed" when it could not run or end well.
'use strict';
(function () {
    const screenArea = document.getElementById('screen');
    const canvas = document.getElementById('picture');
    const monitor = document.getElementById('monitor');
    const traceElement = document.getElementById('trace');
    const consoleMirror = document.getElementById('console');
    const failure = document.getElementById('failure');
    const startScreen = document.getElementById('start');
    const promptKeys = document.getElementById('prompt-keys');
    const controls = document.getElementById('controls');
    const soundNote = document.getElementById('sound-note');
    const seekBar = document.getElementById('seek-bar');
    const scrub = document.getElementById('scrub');
    const positionText = document.getElementById('position');
    const chapterBar = document.getElementById('chapter-bar');
    const buttons = {
        stop: document.getElementById('stop'),
        pause: document.getElementById('pause'),
        mute: document.getElementById('mute'),
        screenshot: document.getElementById('screenshot'),
        fullscreen: document.getElementById('fullscreen'),
    };

    // Options in their long names without dashes: ?headless&trace&key-at=300. `answers` are the
    // keys typed at the prompts, in order; `trace` writes to the page; `t` is where the show
    // starts (index.html?t=logo), a link to share, which keeps the start screen. Any other option
    // skips the start screen: the address then says how the program runs.
    const query = new URLSearchParams(window.location.search);
    const programArguments = [];
    let answers = '';
    let anyOption = false;
    for (const [name, value] of query) {
        if (name !== 't') anyOption = true;
        if (name === 't') {
            programArguments.push('--start-at=' + value);
        } else if (name === 'answers') {
            answers += value;
        } else if (name === 'trace') {
            programArguments.push('--trace=/dev/trace');
            traceElement.hidden = false;
        } else {
            programArguments.push(value === '' ? '--' + name : '--' + name + '=' + value);
        }
    }

    // The trace arrives byte by byte; whole lines are appended in batches, a few times a second,
    // so that the page's layout is not redone at every frame.
    const TRACE_BATCH_MS = 250;
    let traceText = '';
    let traceFlushPending = false;
    function traceByte(byte) {
        if (byte === null) return;
        traceText += String.fromCharCode(byte);
        if (!traceFlushPending) {
            traceFlushPending = true;
            setTimeout(flushTrace, TRACE_BATCH_MS);
        }
    }
    function flushTrace() {
        traceFlushPending = false;
        const end = traceText.lastIndexOf('\n') + 1;
        if (end === 0) return;
        traceElement.append(traceText.slice(0, end));
        traceText = traceText.slice(end);
    }

    let ended = false;
    function finish(title) {
        if (ended) return;
        ended = true;
        flushTrace();
        showState(false);
        offerKeys('');
        document.title = title;
    }

    // A program that cannot run or stops says why on the page itself, over the screen.
    function fail(reason) {
        if (ended) return;
        failure.textContent = PAGE.program + ': ' + reason;
        failure.hidden = false;
        if (startScreen) startScreen.hidden = true;
        finish('failed');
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

    // The data files are fetched once the program itself has arrived (so that they do not slow
    // its download down) and put in its current folder as each arrives; the program waits for one
    // only where it reads it (Module.fileArrivals). One the site lacks is simply not there, and
    // the program says so as it would on a PC.
    const fileArrivals = {};
    function fetchDataFiles() {
        Module.FS.createDevice('/dev', 'trace', null, traceByte);
        for (const name of PAGE.data) {
            fileArrivals[name] = fetch(name)
                .then(function (response) { return response.ok ? response.arrayBuffer() : null; })
                .catch(function () { return null; })
                .then(function (bytes) {
                    if (bytes) Module.FS.writeFile('/' + name, new Uint8Array(bytes));
                });
        }
    }

    // The start screen holds the program back until the visitor chooses how it runs; that click
    // is also the gesture that lets the browser play sound.
    let chosen = !startScreen || anyOption;
    function holdForStartScreen() {
        if (!chosen) Module.addRunDependency('start screen');
    }
    function choose(options) {
        if (chosen) return;
        chosen = true;
        programArguments.push.apply(programArguments, options);
        startScreen.hidden = true;
        screenArea.focus();
        if (Module.removeRunDependency) Module.removeRunDependency('start screen');
    }
    if (startScreen) {
        startScreen.hidden = chosen;
        document.getElementById('play').addEventListener('click', function () { choose(['--card=gus']); });
        document.getElementById('play-sb').addEventListener('click', function () { choose(['--card=sb']); });
        document.getElementById('play-ask').addEventListener('click', function () { choose([]); });
        if (!chosen) document.getElementById('play').focus();
    }

    // The first key or click of the visitor: from then on the browser may let the page play.
    function gesture() {
        if (!Module.firstGesture) Module.firstGesture = performance.now();
    }
    window.addEventListener('keydown', gesture, true);
    window.addEventListener('pointerdown', gesture, true);

    // The show's state: while the virtual PC's display has the screen, the bar offers Stop, Pause
    // and Mute and hides itself until the pointer moves.
    let showing = false;
    function showState(open) {
        showing = open;
        document.body.classList.toggle('showing', open);
        buttons.stop.hidden = !open;
        buttons.pause.hidden = !open;
        buttons.mute.hidden = !open || !Module.audioContext;
        seekBar.hidden = !open || chapters.length === 0;
        chapterBar.hidden = seekBar.hidden;
        if (!open) setPaused(false);
        followPosition();
        wakeBar();
    }

    const BAR_IDLE_MS = 2500;
    let barTimer = null;
    function setBarIdle(idle) {
        controls.classList.toggle('idle', idle);
        document.body.classList.toggle('bar-idle', idle);
    }
    function wakeBar() {
        setBarIdle(false);
        clearTimeout(barTimer);
        if (showing) barTimer = setTimeout(function () {
            if (showing && !paused && !controls.contains(document.activeElement)) setBarIdle(true);
        }, BAR_IDLE_MS);
    }
    window.addEventListener('pointermove', wakeBar);
    window.addEventListener('pointerdown', wakeBar);
    controls.addEventListener('focusin', wakeBar);

    // The keys the console's read takes, as buttons for a finger.
    function offerKeys(keys) {
        promptKeys.replaceChildren();
        for (const key of keys) {
            const button = document.createElement('button');
            button.type = 'button';
            button.textContent = key;
            button.setAttribute('aria-label', 'Key ' + key);
            button.addEventListener('click', function () {
                if (!ended && Module.calledRun) Module._web_console_type(key.charCodeAt(0));
            });
            promptKeys.append(button);
        }
        promptKeys.hidden = keys.length === 0;
    }

    // A console waiting for a key sleeps until one comes: it is woken to draw itself again when
    // the screen changes its size (a turned phone, the touch keys appearing).
    new ResizeObserver(function () {
        if (Module.wakeConsole && Module.screenSizeChanged && Module.screenSizeChanged()) Module.wakeConsole();
    }).observe(screenArea);

    // A key of the PC pressed or released from the page.
    function pressPcKey(code, key, down) {
        if (!ended && Module.calledRun) callWithStrings(Module._web_key, [code, key], [0, down ? 1 : 0]);
    }
    // Stop is Escape held for a few frames, as a hand holds it: the program looks at the key's
    // state once a frame.
    const STOP_HELD_MS = 150;
    buttons.stop.addEventListener('click', function () {
        setPaused(false);
        pressPcKey('Escape', 'Escape', true);
        setTimeout(function () { pressPcKey('Escape', 'Escape', false); }, STOP_HELD_MS);
    });

    // Pause holds picture and sound: the program waits in its refresh, the output is suspended.
    let paused = false;
    function setPaused(hold) {
        if (hold === paused || (hold && !showing)) return;
        paused = hold;
        Module.paused = hold;
        buttons.pause.textContent = hold ? 'Go on' : 'Pause';
        buttons.pause.setAttribute('aria-pressed', String(hold));
        document.body.classList.toggle('paused', hold);
        const context = Module.audioContext;
        if (context && context.state !== 'closed') {
            if (hold) context.suspend().catch(function () {});
            else if (context.state === 'suspended' && soundRunningBeforePause) context.resume().catch(function () {});
        }
        if (!hold && Module.onResume) Module.onResume();
        wakeBar();
    }
    let soundRunningBeforePause = false;
    function togglePause() {
        const context = Module.audioContext;
        if (!paused) soundRunningBeforePause = !!context && context.state === 'running';
        setPaused(!paused);
    }
    buttons.pause.addEventListener('click', togglePause);

    let muted = false;
    function toggleMute() {
        if (!Module.audioGain) return;
        muted = !muted;
        Module.audioGain.gain.value = muted ? 0 : 1;
        buttons.mute.textContent = muted ? 'Sound on' : 'Mute';
        buttons.mute.setAttribute('aria-pressed', String(muted));
    }
    buttons.mute.addEventListener('click', toggleMute);

    // Seeking, as the window's keys do: the program makes the jump at its next refresh, running
    // unseen to the target (back: from the start). The chapters and the show's length come from
    // the site (the demo's own --chapters at build time); the kinds count as the program's.
    const SEEK = { back: 0, ahead: 1, previousChapter: 2, nextChapter: 3, start: 4, toFrame: 5 };
    let chapters = [];
    let lastFrame = 0;
    function seek(kind, frame) {
        if (ended || !Module.calledRun || !Module._web_seek) return false;
        const taken = Module._web_seek(kind, frame || 0);
        if (taken) wakeBar();
        return taken;
    }
    function timeText(frame) {
        const tenths = Math.floor(frame / 7);
        const seconds = Math.floor(tenths / 10) % 60;
        return Math.floor(tenths / 600) + ':' + String(seconds).padStart(2, '0') + '.' + (tenths % 10);
    }
    function chapterAt(frame) {
        let name = '';
        for (const chapter of chapters) if (chapter.frame <= frame) name = chapter.name;
        return name;
    }
    // The chapters' file of the program that has them (the demo's); none is asked for otherwise.
    (PAGE.chapters ? fetch(PAGE.chapters) : Promise.resolve(null))
        .then(function (response) { return response && response.ok ? response.text() : ''; })
        .catch(function () { return ''; })
        .then(function (text) {
            for (const line of text.split('\n')) {
                const [name, , frame] = line.trim().split(/\s+/);
                if (!frame || !frame.endsWith('f')) continue;
                if (name === 'end') {
                    lastFrame = parseInt(frame, 10);
                    continue;
                }
                const chapter = { name: name, frame: parseInt(frame, 10) };
                chapters.push(chapter);
                const button = document.createElement('button');
                button.type = 'button';
                button.textContent = name;
                button.dataset.chapter = name;
                button.title = timeText(chapter.frame);
                button.addEventListener('click', function () {
                    seek(SEEK.toFrame, chapter.frame);
                    screenArea.focus();
                });
                chapterBar.append(button);
            }
            scrub.max = String(lastFrame || (chapters.length ? chapters[chapters.length - 1].frame : 0));
            showState(showing);
        });
    let scrubbing = false;
    scrub.addEventListener('input', function () {
        scrubbing = true;
        positionText.textContent = timeText(Number(scrub.value)) + ' ' + chapterAt(Number(scrub.value));
    });
    scrub.addEventListener('change', function () {
        scrubbing = false;
        seek(SEEK.toFrame, Number(scrub.value));
    });
    // The position is followed only while a show with chapters is on: nothing else wakes the page.
    const POSITION_MS = 250;
    let positionTimer = null;
    function followPosition() {
        const follow = showing && chapters.length > 0;
        if (follow === (positionTimer !== null)) return;
        if (!follow) {
            clearInterval(positionTimer);
            positionTimer = null;
            return;
        }
        positionTimer = setInterval(function () {
            if (scrubbing || !Module._web_frame_number) return;
            const frame = Module._web_frame_number();
            scrub.value = String(frame);
            positionText.textContent = timeText(frame) + ' ' + chapterAt(frame);
            for (const button of chapterBar.children)
                button.toggleAttribute('aria-current', button.dataset.chapter === chapterAt(frame));
        }, POSITION_MS);
    }
    function seekKey(event) {
        if (!showing || chapters.length === 0 || event.ctrlKey || event.altKey || event.metaKey) return null;
        const kind = { ArrowLeft: SEEK.back, ArrowRight: SEEK.ahead, PageUp: SEEK.previousChapter,
            PageDown: SEEK.nextChapter, Home: SEEK.start }[event.code];
        return kind === undefined ? null : function () { seek(kind); };
    }

    // The picture shown, in its shape (the display's 4:3: 320 x 240) at the whole scale of the
    // picture on the screen, as a PNG.
    let shots = 0;
    function saveScreenshot() {
        if (!Module.shownPicture) return;
        const picture = Module.shownPicture();
        const [shapeWidth, shapeHeight] = Module.shownShape;
        const unitWidth = Math.round(240 * shapeWidth / shapeHeight);
        const ratio = window.devicePixelRatio || 1;
        const scale = Math.max(1, Math.floor(Math.min(screenArea.clientWidth * ratio / unitWidth, screenArea.clientHeight * ratio / 240)));
        const shot = document.createElement('canvas');
        shot.width = unitWidth * scale;
        shot.height = 240 * scale;
        const context = shot.getContext('2d');
        context.imageSmoothingEnabled = false;
        context.drawImage(picture, 0, 0, shot.width, shot.height);
        shot.toBlob(function (blob) {
            const link = document.createElement('a');
            link.href = URL.createObjectURL(blob);
            link.download = 'shot-' + String(++shots).padStart(4, '0') + '.png';
            link.click();
            setTimeout(function () { URL.revokeObjectURL(link.href); }, 60000);
        }, 'image/png');
    }
    buttons.screenshot.addEventListener('click', saveScreenshot);

    function toggleFullscreen() {
        if (document.fullscreenElement) {
            document.exitFullscreen();
        } else if (monitor.requestFullscreen) {
            monitor.requestFullscreen().catch(function () {});
        }
    }
    buttons.fullscreen.addEventListener('click', toggleFullscreen);

    // The page's own keys, as the window's: Alt+Enter full screen, F12 a screenshot, Pause or
    // Ctrl+P pause, Ctrl+M mute, and in the demo's show the seek keys (Left, Right, Page Up,
    // Page Down, Home). Neither their press nor their release reaches the program.
    function hostAction(event) {
        const seekAction = seekKey(event);
        if (seekAction) return seekAction;
        const enter = event.code === 'Enter' || event.code === 'NumpadEnter';
        if (enter && event.altKey) return toggleFullscreen;
        if (event.code === 'F12') return saveScreenshot;
        if (event.code === 'Pause' || (event.ctrlKey && event.code === 'KeyP')) return togglePause;
        if (event.ctrlKey && event.code === 'KeyM') return toggleMute;
        return null;
    }

    // Keys go to the program as the PC's; the browser keeps its other shortcuts (Ctrl, the F keys).
    // While paused only Escape is the program's: it lets the show go on, then ends it.
    const heldByPage = new Set();
    function onKey(event, down) {
        const action = down ? hostAction(event) : null;
        if (action || (!down && heldByPage.has(event.code))) {
            if (down) heldByPage.add(event.code);
            else heldByPage.delete(event.code);
            if (down && !event.repeat) action();
            event.preventDefault();
            return;
        }
        if (ended || !Module.calledRun) return;
        if (paused && down) {
            if (event.code !== 'Escape') return;
            setPaused(false);
        }
        const taken = callWithStrings(Module._web_key, [event.code, event.key], [event.ctrlKey ? 1 : 0, down ? 1 : 0]);
        const browserShortcut = event.ctrlKey || event.metaKey || /^F\d+$/.test(event.code);
        if (taken && !browserShortcut) event.preventDefault();
    }
    window.addEventListener('keydown', function (event) { onKey(event, true); });
    window.addEventListener('keyup', function (event) { onKey(event, false); });

    // Errors already told on the page are not left uncaught as well.
    window.addEventListener('unhandledrejection', function (event) {
        if (ended) event.preventDefault();
    });
    window.addEventListener('error', function (event) {
        if (event.filename && event.filename.endsWith('/' + PAGE.program + '.js')) {
            fail(PAGE.program + '.js is damaged (' + event.message + ')');
            event.preventDefault();
        } else if (ended) {
            event.preventDefault();
        }
    });

    window.Module = {
        arguments: programArguments,
        thisProgram: PAGE.program,
        canvas: canvas,
        screenArea: screenArea,
        fileArrivals: fileArrivals,
        preRun: [fetchDataFiles, holdForStartScreen],
        onRuntimeInitialized: function () {
            for (const key of answers) Module._web_console_type(key.charCodeAt(0));
        },
        print: print,
        printErr: print,
        onConsoleText: function (text) { consoleMirror.textContent = text; },
        onKeysOffered: offerKeys,
        onShowState: showState,
        // After a seek the bar shows for a moment, naming the chapter.
        onShowResumed: function (chapter) {
            positionText.textContent = timeText(Module._web_frame_number()) + ' ' + chapter;
            wakeBar();
        },
        // The answers in the address press no key: the sound may wait for one, and the page says so.
        onAudioOpen: function (context, gain) {
            Module.audioContext = context;
            Module.audioGain = gain;
            gain.gain.value = muted ? 0 : 1;
            buttons.mute.hidden = !showing;
            const update = function () {
                if (Module.audioContext !== context) return;
                soundNote.hidden = context.state !== 'suspended' || paused;
            };
            soundNote.textContent = 'The browser holds the sound until a key is pressed or the page is clicked.';
            context.addEventListener('statechange', update);
            update();
        },
        // No sound output came: the show goes on, unheard, at the pace of the clock.
        onAudioGaveUp: function () {
            Module.audioContext = null;
            Module.audioGain = null;
            buttons.mute.hidden = true;
            soundNote.textContent = 'No sound output: the show goes on without sound.';
            soundNote.hidden = false;
            wakeBar();
        },
        onExit: function (status) { finish(status === 0 ? 'done' : 'failed'); },
        onAbort: function (what) {
            const reason = String(what).split('\n')[0];
            consoleMirror.textContent += 'The program stopped: ' + reason + '\n';
            fail(Module.calledRun ? 'the program stopped (' + reason + ')'
                : PAGE.program + '.wasm could not be loaded or is damaged (' + reason + ')');
        },
    };

    const program = document.createElement('script');
    program.src = PAGE.program + '.js';
    program.addEventListener('error', function () { fail(PAGE.program + '.js could not be loaded'); });
    document.body.appendChild(program);
})();
