// The page's sound output. Where the browser has AudioWorklet, the program renders ahead on the
// page's thread and posts blocks to a worklet (site/audio_worklet.js) that plays them from a
// queue on the audio thread: a busy page thread no longer starves the output, and nothing needs
// memory shared between threads, so any static host serves the site. Elsewhere a
// ScriptProcessor asks the program for each block on the page's thread, as it plays.
mergeInto(LibraryManager.library, {
    $pageAudio: {
        context: null,
        gain: null,      // the page's mute
        node: null,      // the worklet or the ScriptProcessor
        worklet: false,  // true: blocks are pushed; false: the ScriptProcessor pulls
        pending: [],     // blocks posted before the worklet is ready
        fed: 0,          // frames handed to the output
        blocks: [],      // ScriptProcessor: recent blocks, when each starts playing and its first frame
        report: null,    // worklet: its last word, the frames played by a context frame
        underruns: 0,
    },

    // Seconds of sound the worklet's queue is kept ahead of what it plays: longer than any
    // stretch for which the page's thread may be busy.
    $QUEUE_SECONDS: 0.2,

    web_audio_open__deps: ['$pageAudio', '$pageAudioScriptProcessor', '$pageAudioWorklet'],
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
        Object.assign(audio, {
            context: context, rate: rate, channels: channels, bits: bits, fed: 0, blocks: [], pending: [],
            report: null, underruns: 0, opened: performance.now(), started: false,
        });
        audio.gain = context.createGain();
        audio.gain.connect(context.destination);
        audio.worklet = !!context.audioWorklet;
        if (audio.worklet) pageAudioWorklet(audio, context, blockFrames);
        else pageAudioScriptProcessor(audio, context, blockFrames);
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

    // The worklet's module loads while the first blocks wait; where it cannot be had, the
    // ScriptProcessor plays instead (the sound rendered for the worklet meanwhile is skipped).
    $pageAudioWorklet__deps: ['$pageAudioScriptProcessor', '$pageAudioTransfer'],
    $pageAudioWorklet: function (audio, context, blockFrames) {
        context.audioWorklet.addModule('audio_worklet.js').then(function () {
            if (audio.context !== context) return;
            const node = new AudioWorkletNode(context, 'queue-player', {
                numberOfInputs: 0, numberOfOutputs: 1, outputChannelCount: [audio.channels],
            });
            node.port.onmessage = function (event) {
                audio.report = event.data;
                audio.underruns = event.data.underruns;
                audio.started = true;
                Module.audioUnderruns = audio.underruns;
            };
            node.connect(audio.gain);
            audio.node = node;
            for (const planes of audio.pending) node.port.postMessage(planes, pageAudioTransfer(planes));
            audio.pending = [];
        }).catch(function () {
            if (audio.context !== context) return;
            audio.worklet = false;
            audio.pending = [];
            pageAudioScriptProcessor(audio, context, blockFrames);
        });
    },

    $pageAudioScriptProcessor__deps: ['$pageAudioSamples'],
    $pageAudioScriptProcessor: function (audio, context, blockFrames) {
        const node = context.createScriptProcessor(blockFrames, 0, audio.channels);
        let expected = null;  // when the next block should start playing
        node.onaudioprocess = function (event) {
            const output = event.outputBuffer;
            const frames = output.length;
            const pointer = _web_audio_fill(frames);
            if (!pointer) return;
            const planes = pageAudioSamples(audio, pointer, frames);
            for (let channel = 0; channel < audio.channels; ++channel) output.getChannelData(channel).set(planes[channel]);
            // A block that starts later than the last one ended came too late: silence was heard.
            if (expected !== null && event.playbackTime > expected + 0.5 * frames / audio.rate) {
                Module.audioUnderruns = ++audio.underruns;
            }
            expected = event.playbackTime + frames / audio.rate;
            audio.blocks.push({ time: event.playbackTime, start: audio.fed, frames: frames });
            if (audio.blocks.length > 16) audio.blocks.shift();
            audio.fed += frames;
            audio.started = true;
            Module.audioFramesFed = audio.fed;
        };
        node.connect(audio.gain);
        audio.node = node;
    },

    // The program's interleaved samples (unsigned 8-bit or signed 16-bit) as one plane of floats
    // per channel.
    $pageAudioSamples: function (audio, pointer, frames) {
        const channels = audio.channels;
        const planes = [];
        for (let channel = 0; channel < channels; ++channel) {
            const samples = new Float32Array(frames);
            if (audio.bits === 8) {
                for (let i = 0; i < frames; ++i) samples[i] = (HEAPU8[pointer + i * channels + channel] - 128) / 128;
            } else {
                const words = pointer >> 1;
                for (let i = 0; i < frames; ++i) samples[i] = HEAP16[words + i * channels + channel] / 32768;
            }
            planes.push(samples);
        }
        return planes;
    },

    $pageAudioTransfer: function (planes) {
        return planes.map(function (plane) { return plane.buffer; });
    },

    web_audio_close__deps: ['$pageAudio'],
    web_audio_close: function () {
        const audio = pageAudio;
        if (!audio.context) return;
        if (audio.node) {
            if (audio.worklet) audio.node.port.onmessage = null;
            else audio.node.onaudioprocess = null;
            audio.node.disconnect();
        }
        audio.gain.disconnect();
        audio.context.close().catch(function () {});
        audio.context = null;
        audio.node = null;
        audio.blocks = [];
        audio.pending = [];
    },

    // The frames the worklet's queue lacks to be QUEUE_SECONDS ahead of what is heard now; 0 where
    // the ScriptProcessor asks for its blocks itself.
    web_audio_wanted__deps: ['$pageAudio', '$QUEUE_SECONDS', 'web_audio_heard'],
    web_audio_wanted: function () {
        const audio = pageAudio;
        if (!audio.context || !audio.worklet) return 0;
        const queued = audio.fed - _web_audio_heard(0);
        return Math.max(0, Math.floor(QUEUE_SECONDS * audio.rate - queued));
    },

    // Hands `frames` frames at `pointer` to the worklet.
    web_audio_post__deps: ['$pageAudio', '$pageAudioSamples', '$pageAudioTransfer'],
    web_audio_post: function (pointer, frames) {
        const audio = pageAudio;
        if (!audio.context || !audio.worklet) return;
        const planes = pageAudioSamples(audio, pointer, frames);
        if (audio.node) audio.node.port.postMessage(planes, pageAudioTransfer(planes));
        else audio.pending.push(planes);
        audio.fed += frames;
        Module.audioFramesFed = audio.fed;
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
    // time less its output latency. Then `ahead` seconds on, and the frames heard by then: from
    // the worklet's last word (frames played by a context frame, moving on with the context's
    // time, never past what it was given), or from the blocks the ScriptProcessor played.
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
        if (audio.worklet) {
            const report = audio.report;
            if (!report) return 0;
            const heard = report.played + (now * audio.rate - report.frame);
            return Math.max(0, Math.min(audio.fed, heard));
        }
        let heard = 0;
        for (const block of audio.blocks) {
            if (block.time > now) break;
            heard = block.start + Math.min(block.frames, (now - block.time) * audio.rate);
        }
        return heard;
    },
});
