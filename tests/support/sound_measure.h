// Measuring sound in tests and benchmarks: a sink that keeps everything the board mixes, the
// pitch of a stretch, a windowed spectrum, levels and steps. Samples are floats at any rate; the
// spectrum's bins are at the host rate (48 kHz) unless a rate is given.
#pragma once

#include <cstddef>
#include <vector>

#include "pc/sound/audio.h"

namespace support {

// Everything written to it, in order.
struct KeepSink : pc::AudioSink {
  std::vector<float> samples;
  void write(const float* s, std::size_t n) override { samples.insert(samples.end(), s, s + n); }
};

struct Pitch {
  double cyclesPerSample = 0;
  int cycles = 0;
};

// Rising zero crossings, interpolated between samples, with hysteresis at a fifth of the peak so
// that quantisation noise near zero does not count; the pitch is the number of whole cycles
// between the first and the last crossing over the time they span. `to` 0: to the end.
Pitch pitchOf(const std::vector<float>& x, std::size_t from = 0, std::size_t to = 0);

// The repetition period (in samples, interpolated) of x[from, to): the lag from `minLag` to
// `maxLag` where the normalised autocorrelation peaks. For voiced speech, whose periods cross
// zero several times, where counting crossings fails. 0 when the stretch is too short or silent.
double autocorrelationPeriod(const std::vector<float>& x, std::size_t from, std::size_t to, std::size_t minLag,
                             std::size_t maxLag);

// Frequency from the first and last rising zero crossings (linearly placed between samples), at
// `rateHz`; 0 with fewer than two crossings.
double crossingHz(const std::vector<float>& x, std::size_t first, std::size_t last, double rateHz = pc::kHostRateHz);

// Frequency of a steady tone from the rising zero crossings with a step of more than 0.02 (noise
// near zero does not count), the first and last twentieth of them (onset and end) left out;
// `seconds` gets the time they span. 0 with fewer than three crossings.
double steadyToneHz(const std::vector<float>& x, int rateHz, double& seconds);

// Amplitude (peak) of the component at `hz`: a single-bin DFT over the whole stretch.
double amplitudeAt(const std::vector<float>& x, int rateHz, double hz);

// Magnitude spectrum in dB relative to the strongest bin, of `n` (a power of two) samples from
// `first`, under a 4-term Blackman-Harris window (side lobes at -92 dB). n / 2 bins.
std::vector<double> spectrumDb(const std::vector<float>& x, std::size_t first, std::size_t n);
// Bin k of an n-point spectrum in Hz.
double binHz(std::size_t k, std::size_t n, double rateHz = pc::kHostRateHz);
// Strongest level (dB) in the bins from `loHz` to `hiHz`.
double strongestDb(const std::vector<double>& db, std::size_t n, double loHz, double hiHz,
                   double rateHz = pc::kHostRateHz);
std::size_t peakBin(const std::vector<double>& db);

// Onsets in seconds: 1 ms windows whose level (RMS above 0.05) jumps above twice the loudest of
// the five before, at least 20 ms apart.
std::vector<double> onsetsSeconds(const std::vector<float>& x, int rateHz);

double rms(const std::vector<float>& x, std::size_t first, std::size_t last);
// Largest change from one sample to the next: a tone has big ones, a decaying DC level none.
double maxStep(const std::vector<float>& x, std::size_t first, std::size_t last);

// How a recorded playback ends, as the ear judges it: where the sound last reached -40 dBFS, how
// long it took from there to fall below -60 dBFS for good, and how much recording follows. A
// sound that ends in silence falls within a few tens of milliseconds (its own quiet end and the
// board's fade); one that lingers (a block repeated as a tone, a level left in the DC-blocking
// stage) takes far longer or never does.
struct PlaybackTail {
  double lastSoundS = -1;  // the last sample at -40 dBFS or more, in seconds (-1: none)
  double fallS = 0;        // from there to the last sample at -60 dBFS or more
  double silentForS = 0;   // the recording after that
};
PlaybackTail playbackTail(const std::vector<float>& x, int rateHz);

// The stretches of sound, in seconds from the start: runs of samples reaching `level` (-40 dBFS
// by default) that are separated by at least `minGapS` of quieter samples. A stretch ends at
// its last sample that reaches the level, so a gap is the silence as measured between them.
struct Stretch {
  double startS = 0;
  double endS = 0;
  double seconds() const { return endS - startS; }
};
std::vector<Stretch> soundingStretches(const std::vector<float>& x, int rateHz, double minGapS, float level = 0.01f);

// `seconds` of a sine of `hz` at `rateHz` with peak `amplitude`, `channels` interleaved copies.
std::vector<float> sineSamples(double hz, double seconds, int rateHz, double amplitude = 0.5, int channels = 1);

}  // namespace support
