// The browser's side of the page backend, linked into the programs: the console's text mirror,
// the page's hooks and the program's waits for the page (the screen is in web_screen_library.js,
// the sound in web_audio_library.js). The page (page.js) owns the elements.
mergeInto(LibraryManager.library, {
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

    // Until a key is typed at the console or the page's screen changes its size (Module.wakeConsole).
    web_console_wait__deps: ['$callUserCallback'],
    web_console_wait: function () {
        return Asyncify.handleSleep(function (wakeUp) {
            Module.wakeConsole = function () {
                Module.wakeConsole = null;
                setTimeout(function () { callUserCallback(wakeUp); }, 0);
            };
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
