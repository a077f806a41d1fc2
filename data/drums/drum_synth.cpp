#include "data/drums/drum_synth.h"

#include <algorithm>
#include <cmath>
#include <numbers>

#include "drumkit/voices.h"

namespace drums {

namespace {

constexpr double kTwoPi = 2.0 * std::numbers::pi;

// Deterministic white noise in [-1, 1] (xorshift), so the bank is the same on every build.
struct Noise {
  std::uint32_t state;
  double next() {
    state ^= state << 13;
    state ^= state >> 17;
    state ^= state << 5;
    return static_cast<double>(state) / 2147483647.5 - 1.0;
  }
};

// A second-order section (the usual audio-cookbook forms).
struct Biquad {
  double b0 = 1, b1 = 0, b2 = 0, a1 = 0, a2 = 0;
  double x1 = 0, x2 = 0, y1 = 0, y2 = 0;
  double run(double x) {
    const double y = b0 * x + b1 * x1 + b2 * x2 - a1 * y1 - a2 * y2;
    x2 = x1;
    x1 = x;
    y2 = y1;
    y1 = y;
    return y;
  }
  static Biquad make(double b0, double b1, double b2, double a0, double a1, double a2) {
    Biquad f;
    f.b0 = b0 / a0;
    f.b1 = b1 / a0;
    f.b2 = b2 / a0;
    f.a1 = a1 / a0;
    f.a2 = a2 / a0;
    return f;
  }
  static Biquad bandPass(double hz, double q) {
    const double w = kTwoPi * hz / kRateHz, alpha = std::sin(w) / (2 * q);
    return make(alpha, 0, -alpha, 1 + alpha, -2 * std::cos(w), 1 - alpha);
  }
  static Biquad highPass(double hz, double q) {
    const double w = kTwoPi * hz / kRateHz, alpha = std::sin(w) / (2 * q), c = std::cos(w);
    return make((1 + c) / 2, -(1 + c), (1 + c) / 2, 1 + alpha, -2 * c, 1 - alpha);
  }
  static Biquad lowPass(double hz, double q) {
    const double w = kTwoPi * hz / kRateHz, alpha = std::sin(w) / (2 * q), c = std::cos(w);
    return make((1 - c) / 2, 1 - c, (1 - c) / 2, 1 + alpha, -2 * c, 1 - alpha);
  }
};

double decay(double t, double tauS) { return std::exp(-t / tauS); }

// A struck membrane or shell: modes at ratios of a fundamental that falls from `startHz` to
// `endHz` (tension relaxing after the strike), each with its own decay, plus a noise click.
struct Membrane {
  double startHz, endHz, sweepTauS;
  struct Mode {
    double ratio, level, tauS;
  };
  std::vector<Mode> modes;
  double clickLevel, clickTauS;
};

std::vector<double> membrane(const Membrane& m, std::size_t n, std::uint32_t seed) {
  std::vector<double> out(n);
  std::vector<double> phase(m.modes.size(), 0.0);
  Noise noise{seed};
  Biquad click = Biquad::lowPass(3000, 0.7);
  for (std::size_t i = 0; i < n; ++i) {
    const double t = static_cast<double>(i) / kRateHz;
    const double f0 = m.endHz + (m.startHz - m.endHz) * decay(t, m.sweepTauS);
    double s = 0;
    for (std::size_t k = 0; k < m.modes.size(); ++k) {
      phase[k] += kTwoPi * f0 * m.modes[k].ratio / kRateHz;
      s += m.modes[k].level * decay(t, m.modes[k].tauS) * std::sin(phase[k]);
    }
    s += m.clickLevel * decay(t, m.clickTauS) * click.run(noise.next());
    out[i] = s;
  }
  return out;
}

// Snare: two shell modes and the rattle of the wires (band-passed noise) with a longer decay.
std::vector<double> snare(std::size_t n, double toneHz, double toneTauS, double wiresTauS, std::uint32_t seed) {
  std::vector<double> out(n);
  Noise noise{seed};
  Biquad wires = Biquad::bandPass(2600, 0.6);
  Biquad bright = Biquad::highPass(900, 0.7);
  double p1 = 0, p2 = 0;
  for (std::size_t i = 0; i < n; ++i) {
    const double t = static_cast<double>(i) / kRateHz;
    p1 += kTwoPi * toneHz / kRateHz;
    p2 += kTwoPi * toneHz * 1.63 / kRateHz;
    const double tone = decay(t, toneTauS) * (0.8 * std::sin(p1) + 0.45 * std::sin(p2));
    const double rattle = decay(t, wiresTauS) * (1.6 * wires.run(noise.next()) + 0.5 * bright.run(noise.next()));
    out[i] = tone + rattle;
  }
  return out;
}

// Metal: many inharmonic partials scattered over a band, each with its own decay (the higher,
// the shorter), over a wash of high-passed noise.
struct Metal {
  int partials;
  double lowHz, highHz;
  double partialLevel, tauS;  // tau of the lowest partial; the highest decays in half of it
  double noiseLevel, noiseTauS, highPassHz;
};

std::vector<double> cymbal(std::size_t n, const Metal& m, std::uint32_t seed) {
  std::vector<double> out(n);
  Noise noise{seed};
  Biquad hp1 = Biquad::highPass(m.highPassHz, 0.7);
  Biquad hp2 = Biquad::highPass(m.highPassHz, 0.7);
  struct Partial {
    double hz, level, tauS, phase;
  };
  std::vector<Partial> partials;
  for (int k = 0; k < m.partials; ++k) {
    const double where = (k + 0.5 + 0.45 * noise.next()) / m.partials;  // jittered, low to high
    const double hz = m.lowHz * std::pow(m.highHz / m.lowHz, where);
    partials.push_back({hz, (0.6 + 0.4 * noise.next()) / std::sqrt(static_cast<double>(m.partials)),
                        m.tauS * (1.0 - 0.5 * where) * (0.8 + 0.2 * noise.next()), noise.next() * std::numbers::pi});
  }
  for (std::size_t i = 0; i < n; ++i) {
    const double t = static_cast<double>(i) / kRateHz;
    double s = 0;
    for (auto& p : partials) {
      p.phase += kTwoPi * p.hz / kRateHz;
      s += p.level * decay(t, p.tauS) * std::sin(p.phase);
    }
    s *= m.partialLevel;
    s += m.noiseLevel * decay(t, m.noiseTauS) * hp2.run(hp1.run(noise.next()));
    out[i] = s;
  }
  return out;
}

// The ride's ping: the bell's few strong partials, gone in a tenth of a second.
std::vector<double> ride(std::size_t n) {
  std::vector<double> wash = cymbal(n, {40, 380, 4800, 1.0, 0.55, 0.9, 0.35, 2500}, 0xA11CE);
  const double bell[] = {2490, 3130, 3870};
  for (std::size_t i = 0; i < n; ++i) {
    const double t = static_cast<double>(i) / kRateHz;
    for (double hz : bell) wash[i] += 0.35 * decay(t, 0.09) * std::sin(kTwoPi * hz * t);
  }
  return wash;
}

// Hand claps: three short bursts of band-passed noise 9 ms apart, then the room's tail.
std::vector<double> claps(std::size_t n, std::uint32_t seed) {
  std::vector<double> out(n);
  Noise noise{seed};
  Biquad band = Biquad::bandPass(1150, 1.4);
  Biquad band2 = Biquad::bandPass(1150, 1.4);
  for (std::size_t i = 0; i < n; ++i) {
    const double t = static_cast<double>(i) / kRateHz;
    double env = 0;
    for (double at : {0.0, 0.009, 0.018})
      if (t >= at && t < at + 0.009) env = std::max(env, decay(t - at, 0.0028));
    if (t >= 0.027) env = std::max(env, 0.9 * decay(t - 0.027, 0.018));
    out[i] = env * band2.run(band.run(noise.next()));
  }
  return out;
}

std::vector<double> voice(char letter, std::size_t n) {
  switch (letter) {
    case 'A': return ride(n);  // a bright ping over a long shimmering wash
    case 'B': return claps(n, 0xC1A95);
    case 'C':  // closed hi-hat
      return cymbal(n, {16, 2800, 4800, 0.7, 0.012, 1.6, 0.013, 3000}, 0xC105ED);
    case 'D':  // open hi-hat
      return cymbal(n, {16, 2800, 4800, 0.7, 0.17, 1.6, 0.14, 3000}, 0x09E4);
    case 'E':  // bongos: high, short, a touch of slap
      return membrane({560, 520, 0.01, {{1, 1, 0.020}, {1.52, 0.35, 0.010}}, 0.5, 0.0015}, n, 0xB0E);
    case 'F': return membrane({430, 395, 0.01, {{1, 1, 0.022}, {1.52, 0.35, 0.011}}, 0.5, 0.0015}, n, 0xB0F);
    case 'G': return membrane({330, 300, 0.01, {{1, 1, 0.025}, {1.52, 0.35, 0.012}}, 0.5, 0.0015}, n, 0xB06);
    case 'H': return snare(n, 330, 0.014, 0.022, 0x5A1);
    case 'I': return snare(n, 205, 0.022, 0.040, 0x5A2);
    case 'J':  // toms: lower and longer from small to large
      return membrane({230, 190, 0.03, {{1, 1, 0.060}, {1.59, 0.35, 0.025}, {2.14, 0.15, 0.015}}, 0.35, 0.002}, n,
                      0x70A);
    case 'K':
      return membrane({170, 138, 0.03, {{1, 1, 0.065}, {1.59, 0.35, 0.028}, {2.14, 0.15, 0.016}}, 0.35, 0.002}, n,
                      0x70B);
    case 'L':
      return membrane({120, 92, 0.035, {{1, 1, 0.070}, {1.59, 0.3, 0.030}, {2.14, 0.12, 0.018}}, 0.3, 0.002}, n, 0x70C);
    case 'M':  // bass drum: a deep thump falling fast in pitch, with the beater's click
      return membrane({150, 52, 0.012, {{1, 1, 0.035}, {1.6, 0.15, 0.010}}, 0.45, 0.0012}, n, 0xBA55);
    default: return std::vector<double>(n, 0.0);
  }
}

}  // namespace

std::vector<std::int8_t> synthesiseVoice(char letter, std::size_t samples) {
  std::vector<double> s = voice(letter, samples);
  // A raised-cosine fade over the last 10 ms (or fifth, if shorter) ends the sound in silence.
  const std::size_t fade = std::min<std::size_t>(100, samples / 5);
  for (std::size_t i = 0; i < fade; ++i) {
    const double g = 0.5 * (1 + std::cos(std::numbers::pi * static_cast<double>(i + 1) / static_cast<double>(fade)));
    s[samples - fade + i] *= g;
  }
  double peak = 0;
  for (double v : s) peak = std::max(peak, std::abs(v));
  std::vector<std::int8_t> out(samples);
  const double scale = peak > 0 ? kPeak / peak : 0;
  for (std::size_t i = 0; i < samples; ++i)
    out[i] = static_cast<std::int8_t>(std::clamp<long>(std::lround(s[i] * scale), -kPeak, kPeak));
  return out;
}

std::vector<std::uint8_t> makeSampleBank() {
  std::vector<std::uint8_t> bank(drumkit::kSampleBankBytes, 0);
  for (const drumkit::DrumVoice& v : drumkit::kDrumVoices) {
    // The engine plays bytes 2*first .. 2*last - 1 (2*(last - first) of them).
    const std::size_t first = 2u * v.sampleFirst;
    const std::size_t count = 2u * (v.sampleLast - v.sampleFirst);
    const auto samples = synthesiseVoice(v.letter, count);
    for (std::size_t i = 0; i < count; ++i) bank[first + i] = static_cast<std::uint8_t>(samples[i]);
  }
  return bank;
}

}  // namespace drums
