// The browser's side of the page backend, linked into the programs: the canvas, WebAudio and the
// console's text mirror. The page (page.js) owns the elements; these functions draw into them.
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

    $pageAudio: {
        context: null,
        node: null,
        gain: null,  // the page's mute
        blocks: [],  // recent blocks: when each starts playing, and its first frame
        fed: 0,
    },

    web_audio_open__deps: ['$pageAudio'],
    web_audio_open: function (rate, channels, bits, blockFrames) {
        const Context = window.AudioContext || window.webkitAudioContext;
        if (!Context) return false;
        let context;
        try {
            context = new Context({ sampleRate: rate, latencyHint: 'interactive' });
        } catch (error) {
            return false;
        }
        const audio = pageAudio;
        audio.context = context;
        audio.rate = rate;
        audio.blocks = [];
        audio.fed = 0;
        audio.node = context.createScriptProcessor(blockFrames, 0, channels);
        audio.node.onaudioprocess = function (event) {
            const output = event.outputBuffer;
            const frames = output.length;
            const pointer = _web_audio_fill(frames);
            if (!pointer) return;
            for (let channel = 0; channel < channels; ++channel) {
                const samples = output.getChannelData(channel);
                if (bits === 8) {
                    for (let i = 0; i < frames; ++i) samples[i] = (HEAPU8[pointer + i * channels + channel] - 128) / 128;
                } else {
                    const words = pointer >> 1;
                    for (let i = 0; i < frames; ++i) samples[i] = HEAP16[words + i * channels + channel] / 32768;
                }
            }
            audio.blocks.push({ time: event.playbackTime, start: audio.fed, frames: frames });
            if (audio.blocks.length > 16) audio.blocks.shift();
            audio.fed += frames;
            audio.started = true;
            Module.audioFramesFed = audio.fed;
        };
        audio.gain = context.createGain();
        audio.node.connect(audio.gain);
        audio.gain.connect(context.destination);
        audio.opened = performance.now();
        audio.started = false;
        // Browsers hold a page's sound until the visitor has pressed a key or clicked.
        if (context.state !== 'running') {
            const resume = function () { if (audio.context === context) context.resume().catch(function () {}); };
            resume();
            window.addEventListener('keydown', resume, { once: true });
            window.addEventListener('pointerdown', resume, { once: true });
        }
        if (Module.onAudioOpen) Module.onAudioOpen(context, audio.gain);
        return true;
    },

    web_audio_close__deps: ['$pageAudio'],
    web_audio_close: function () {
        const audio = pageAudio;
        if (!audio.context) return;
        audio.node.onaudioprocess = null;
        audio.node.disconnect();
        audio.gain.disconnect();
        audio.context.close();
        audio.context = null;
        audio.node = null;
        audio.blocks = [];
    },

    // True when the output's clock has not started a second after it was opened and after the
    // visitor's first key or click (or with the browser letting the page play unasked): the
    // browser has no sound output to give. An output that has played once never stalls.
    web_audio_stalled__deps: ['$pageAudio'],
    web_audio_stalled: function () {
        const audio = pageAudio;
        if (!audio.context) return false;
        const context = audio.context;
        if (audio.started || (context.state === 'running' && context.currentTime > 0)) {
            audio.started = true;  // once it played, a pause or a lost output is no stall
            return false;
        }
        const unasked = navigator.getAutoplayPolicy && navigator.getAutoplayPolicy('audiocontext') === 'allowed';
        const since = Math.max(audio.opened, unasked ? 0 : (Module.firstGesture || Infinity));
        return performance.now() - since > 1000;
    },

    // The output's own time of what is heard now: where the output timestamp is told, the
    // context time being played at that moment moved on by the time since; else the context's
    // time less its output latency. Then `ahead` seconds on, and the frames heard by then.
    web_audio_heard__deps: ['$pageAudio'],
    web_audio_heard: function (ahead) {
        const audio = pageAudio;
        if (!audio.context) return 0;
        const context = audio.context;
        let now = context.currentTime - (context.outputLatency || context.baseLatency || 0);
        if (context.getOutputTimestamp) {
            const stamp = context.getOutputTimestamp();
            if (stamp.contextTime > 0 && stamp.performanceTime > 0)
                now = stamp.contextTime + (performance.now() - stamp.performanceTime) / 1000;
        }
        now += ahead;
        let heard = 0;
        for (const block of audio.blocks) {
            if (block.time > now) break;
            heard = block.start + Math.min(block.frames, (now - block.time) * audio.rate);
        }
        return heard;
    },
});
