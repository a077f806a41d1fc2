// The page's sound card: plays the machine's frames as they come (mono, 48 kHz) and reports how
// far it has played, which paces the machine; and a capture node that hands the microphone's
// frames to the page.

// An under-run holds the last sample and lets it fall to silence with a 2 ms time constant
// (e^(-1/96) per frame at 48 kHz), as the window does: a soft dip, never a click.
const kDecayPerFrame = 0.98963;
// A report every 4 render quanta (512 frames, 10.7 ms at 48 kHz).
const kReportEvery = 4;
// Below this a sample is silence (half of a 16-bit step).
const kSilence = 1 / 65536;

class MachineOutput extends AudioWorkletProcessor {
  constructor() {
    super();
    this.chunks = [];
    this.offset = 0;
    this.queued = 0;
    this.played = 0;
    this.underruns = 0;
    this.dryRuns = 0;
    this.dryAt = [];
    this.started = false;
    this.suspended = false;
    this.dry = false;
    this.last = 0;
    this.quanta = 0;
    this.recording = false;
    this.record = [];
    this.port.onmessage = (e) => {
      const d = e.data;
      if (d.samples) {
        this.chunks.push(d.samples);
        this.queued += d.samples.length;
        this.started = true;
      } else if ('suspend' in d) {
        this.suspended = d.suspend;
      } else if ('record' in d) {
        this.recording = d.record;
        if (!d.record && this.record.length) this.flushRecord();
      }
    };
  }

  flushRecord() {
    let n = 0;
    for (const r of this.record) n += r.length;
    const all = new Float32Array(n);
    let at = 0;
    for (const r of this.record) {
      all.set(r, at);
      at += r.length;
    }
    this.record = [];
    this.port.postMessage({ recorded: all }, [all.buffer]);
  }

  process(inputs, outputs) {
    const channels = outputs[0];
    const out = channels[0];
    let i = 0;
    while (i < out.length && this.chunks.length) {
      const c = this.chunks[0];
      const n = Math.min(c.length - this.offset, out.length - i);
      out.set(c.subarray(this.offset, this.offset + n), i);
      i += n;
      this.offset += n;
      if (this.offset === c.length) {
        this.chunks.shift();
        this.offset = 0;
      }
    }
    this.played += i;
    this.queued -= i;
    if (i > 0) {
      this.last = out[i - 1];
      this.dry = false;
    }
    if (i < out.length) {
      // Counted once each time the queue runs dry while the machine means to play: an
      // under-run when it cuts sound, a dry run when it only stretches a silence (the machine
      // computed for long between sounds: nothing is heard).
      if (this.started && !this.suspended && !this.dry) {
        if (Math.abs(this.last) > kSilence) this.underruns++;
        else this.dryRuns++;
        this.dryAt.push(this.played);  // where, for the benchmark's notes (the last 16)
        if (this.dryAt.length > 16) this.dryAt.shift();
      }
      this.dry = true;
      for (; i < out.length; i++) {
        this.last *= kDecayPerFrame;
        out[i] = this.last;
      }
    }
    for (let ch = 1; ch < channels.length; ch++) channels[ch].set(out);
    if (this.recording) {
      this.record.push(out.slice());
      if (this.record.length >= 375) this.flushRecord();  // a second at a time
    }
    if (++this.quanta % kReportEvery === 0) {
      // The time at which the frames counted as played have all left this node.
      this.port.postMessage({
        played: this.played,
        queued: this.queued,
        underruns: this.underruns,
        dryRuns: this.dryRuns,
        dryAt: this.dryAt,
        time: currentTime + out.length / sampleRate,
      });
    }
    return true;
  }
}

// 1024 frames (21 ms at 48 kHz) a message.
const kCaptureFrames = 1024;

class MicrophoneInput extends AudioWorkletProcessor {
  constructor() {
    super();
    this.buffer = new Float32Array(kCaptureFrames);
    this.fill = 0;
  }

  process(inputs) {
    const input = inputs[0] && inputs[0][0];
    if (!input) return true;
    let i = 0;
    while (i < input.length) {
      const n = Math.min(input.length - i, kCaptureFrames - this.fill);
      this.buffer.set(input.subarray(i, i + n), this.fill);
      this.fill += n;
      i += n;
      if (this.fill === kCaptureFrames) {
        this.port.postMessage(this.buffer, [this.buffer.buffer]);
        this.buffer = new Float32Array(kCaptureFrames);
        this.fill = 0;
      }
    }
    return true;
  }
}

registerProcessor('machine-output', MachineOutput);
registerProcessor('microphone-input', MicrophoneInput);
