// The speaker on the audio thread: plays the samples the page's thread
// renders with the game's synthesizer, asking for the next chunk as soon as
// fewer than `buffered` samples are left in hand.  Silence when none came
// in time (a page too busy to answer).  While the page says the speaker is
// quiet (no tone sounding or queued) it asks for nothing, so a silent game
// wakes neither thread; the page wakes it when a tone is queued.
'use strict';

class KelparSpeaker extends AudioWorkletProcessor {
  constructor(options) {
    super();
    const settings = (options && options.processorOptions) || {};
    this.chunk = settings.chunk || 512;
    this.buffered = settings.buffered || 2048;
    this.chunks = [];
    this.offset = 0;    // into the first chunk
    this.inHand = 0;    // samples received and not yet played
    this.asked = 0;     // samples asked for and not yet received
    this.quiet = false;
    this.port.onmessage = (event) => {
      const samples = event.data;
      if (samples === 'quiet' || samples === 'wake') {
        this.quiet = samples === 'quiet';
        return;
      }
      this.asked = Math.max(0, this.asked - samples.length);
      this.chunks.push(samples);
      this.inHand += samples.length;
    };
  }

  process(inputs, outputs) {
    const out = outputs[0][0];
    let i = 0;
    while (i < out.length && this.chunks.length) {
      const chunk = this.chunks[0];
      const n = Math.min(out.length - i, chunk.length - this.offset);
      out.set(chunk.subarray(this.offset, this.offset + n), i);
      i += n;
      this.offset += n;
      this.inHand -= n;
      if (this.offset === chunk.length) {
        this.chunks.shift();
        this.offset = 0;
      }
    }
    if (i < out.length) out.fill(0, i);
    while (!this.quiet && this.inHand + this.asked < this.buffered) {
      this.port.postMessage(this.chunk);
      this.asked += this.chunk;
    }
    return true;
  }
}

registerProcessor('kelpar-speaker', KelparSpeaker);
