// The browser's side of the page backend, linked into the programs: the canvas, the console's
// text mirror and the page's hooks (the sound is in web_audio_library.js). The page (page.js)
// owns the elements; these functions draw into them.
mergeInto(LibraryManager.library, {
    $pageScreen: {
        native: null,     // the picture at its native size
        prescaled: null,  // repeated by whole pixels
    },

    web_screen_size__deps: ['$pageScreen'],
    web_screen_size: function (widthPointer, heightPointer) {
        const canvas = Module.canvas;
        const ratio = window.devicePixelRatio || 1;
        const width = Math.max(1, Math.round(canvas.clientWidth * ratio));
        const height = Math.max(1, Math.round(canvas.clientHeight * ratio));
        if (canvas.width !== width || canvas.height !== height) {
            canvas.width = width;
            canvas.height = height;
        }
        HEAP32[widthPointer >> 2] = width;
        HEAP32[heightPointer >> 2] = height;
    },

    web_screen_draw__deps: ['$pageScreen'],
    web_screen_draw: function (rgba, width, height, factor, x, y, rectWidth, rectHeight) {
        const screen = pageScreen;
        if (!screen.native || screen.native.width !== width || screen.native.height !== height) {
            screen.native = document.createElement('canvas');
            screen.native.width = width;
            screen.native.height = height;
            screen.nativeContext = screen.native.getContext('2d');
            screen.image = screen.nativeContext.createImageData(width, height);
            screen.prescaled = null;
        }
        if (!screen.prescaled || screen.prescaled.width !== width * factor || screen.prescaled.height !== height * factor) {
            screen.prescaled = document.createElement('canvas');
            screen.prescaled.width = width * factor;
            screen.prescaled.height = height * factor;
            screen.prescaledContext = screen.prescaled.getContext('2d');
            screen.prescaledContext.imageSmoothingEnabled = false;
        }
        screen.image.data.set(HEAPU8.subarray(rgba, rgba + width * height * 4));
        screen.nativeContext.putImageData(screen.image, 0, 0);
        screen.prescaledContext.drawImage(screen.native, 0, 0, width * factor, height * factor);

        const canvas = Module.canvas;
        const context = canvas.getContext('2d');
        context.fillStyle = '#000';
        context.fillRect(0, 0, canvas.width, canvas.height);
        context.imageSmoothingEnabled = true;
        context.imageSmoothingQuality = 'low';  // linear filtering, as the window's scaler
        context.drawImage(screen.prescaled, x, y, rectWidth, rectHeight);
        Module.shownPicture = screen.native;  // for the page's screenshots
        Module.framesShown = (Module.framesShown || 0) + 1;
    },

    web_console_text: function (text) {
        if (Module.onConsoleText) Module.onConsoleText(UTF8ToString(text));
    },

    web_console_offer: function (keys) {
        if (Module.onKeysOffered) Module.onKeysOffered(UTF8ToString(keys));
    },

    web_audio_gave_up: function () {
        if (Module.onAudioGaveUp) Module.onAudioGaveUp();
    },

    web_show_state: function (open) {
        if (Module.onShowState) Module.onShowState(!!open);
    },

    web_show_resumed: function (chapter) {
        if (Module.onShowResumed) Module.onShowResumed(UTF8ToString(chapter));
    },

    // The program's waits for the page: each sleeps (Asyncify) until its event, and the program
    // goes on from a callback of its own (never inside the call that told of the event, which may
    // be a call into the program) through the runtime's callback wrapper, so that a program
    // ending right after one ends as after any sleep.

    // Until a key is typed at the console (Module.wakeConsole) or `milliseconds` have passed.
    web_console_wait__deps: ['$callUserCallback'],
    web_console_wait: function (milliseconds) {
        return Asyncify.handleSleep(function (wakeUp) {
            const wake = function () {
                clearTimeout(timer);
                Module.wakeConsole = null;
                setTimeout(function () { callUserCallback(wakeUp); }, 0);
            };
            const timer = setTimeout(wake, milliseconds);
            Module.wakeConsole = wake;
        });
    },

    // Until the page lets the show go on (Module.onResume); the milliseconds it was held.
    web_wait_for_resume__deps: ['$callUserCallback'],
    web_wait_for_resume: function () {
        return Asyncify.handleSleep(function (wakeUp) {
            const start = performance.now();
            Module.onResume = function () {
                Module.onResume = null;
                setTimeout(function () { callUserCallback(function () { wakeUp(performance.now() - start); }); }, 0);
            };
        });
    },

    // Until the page has the file in place or knows it will not come (Module.fileArrivals); at
    // once for a file the page does not fetch.
    web_await_file__deps: ['$callUserCallback'],
    web_await_file: function (name) {
        const arrival = Module.fileArrivals && Module.fileArrivals[UTF8ToString(name)];
        if (!arrival) return;
        return Asyncify.handleSleep(function (wakeUp) {
            arrival.then(function () { callUserCallback(wakeUp); });
        });
    },
});
