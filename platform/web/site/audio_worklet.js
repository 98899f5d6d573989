// The page's sound on the audio thread: plays the blocks the page posts (one plane of samples
// per channel), in order, silence where none is there yet, and tells the page every few
// hundredths of a second how far it has played and how often the queue ran dry once playing.
'use strict';
const REPORT_QUANTA = 8;

class QueuePlayer extends AudioWorkletProcessor {
    constructor() {
        super();
        this.blocks = [];
        this.offset = 0;  // frames of the first block already played
        this.played = 0;
        this.underruns = 0;
        this.quanta = 0;
        this.port.onmessage = (event) => this.blocks.push(event.data);
    }

    process(inputs, outputs) {
        const output = outputs[0];
        const frames = output[0].length;
        let written = 0;
        while (written < frames && this.blocks.length > 0) {
            const block = this.blocks[0];
            const count = Math.min(frames - written, block[0].length - this.offset);
            for (let channel = 0; channel < output.length; ++channel)
                output[channel].set(block[channel].subarray(this.offset, this.offset + count), written);
            written += count;
            this.offset += count;
            if (this.offset === block[0].length) {
                this.blocks.shift();
                this.offset = 0;
            }
        }
        for (const channel of output) channel.fill(0, written);
        if (written < frames && this.played > 0) ++this.underruns;
        this.played += written;
        if (++this.quanta % REPORT_QUANTA === 0 && this.played > 0) {
            // The frames played by the end of this quantum, and that context frame.
            this.port.postMessage({ played: this.played, frame: currentFrame + frames, underruns: this.underruns });
        }
        return true;
    }
}

registerProcessor('queue-player', QueuePlayer);
