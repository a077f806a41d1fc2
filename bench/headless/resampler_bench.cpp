// The slot stream's resampler against libspeexdsp's qualities (which it replaced): the gain in
// the pass band at period 125, the latency at the output rate (period 125, 10 kHz) and the
// fastest input rate (period 16, 78.125 kHz), how far the images of a 10 kHz square wave's band
// are pushed down, and the cost of a minute of output, all at 10 kHz to 48 kHz directly.
#include <speex/speex_resampler.h>

#include <algorithm>
#include <chrono>
#include <cmath>
#include <complex>
#include <cstdio>
#include <numbers>
#include <vector>

#include "pc/sound/mixer_polyphase.h"
#include "tests/support/sound_measure.h"

namespace {

// Level (dB relative to the strongest bin) of the strongest bin above `fromHz` in 32768
// samples at 48 kHz, under a Blackman-Harris window.
double imagesDb(const std::vector<float>& x, std::size_t first, double fromHz) {
  constexpr std::size_t n = 32'768;
  return support::strongestDb(support::spectrumDb(x, first, n), n, fromHz, pc::kHostRateHz / 2.0);
}

// Gain (dB) of the resampler at period 125 for a sine at `hz`, from the output's RMS.
double passbandDb(int quality, double hz) {
  int err = 0;
  SpeexResamplerState* r = speex_resampler_init_frac(1, 5, 24, 10'000, 48'000, quality, &err);
  std::vector<float> in(20'000), out(100'000);
  for (std::size_t i = 0; i < in.size(); ++i)
    in[i] = static_cast<float>(std::sin(2 * std::numbers::pi * hz * i / 10'000.0));
  spx_uint32_t inLen = static_cast<spx_uint32_t>(in.size()), outLen = static_cast<spx_uint32_t>(out.size());
  speex_resampler_process_float(r, 0, in.data(), &inLen, out.data(), &outLen);
  speex_resampler_destroy(r);
  double sum = 0;
  for (std::size_t i = 20'000; i < 80'000; ++i) sum += static_cast<double>(out[i]) * out[i];
  return 20 * std::log10(std::sqrt(sum / 60'000) * std::sqrt(2.0));
}

// The same with the slot stream's own resampler.
std::vector<float> polyphase(std::uint32_t num, std::uint32_t den, const std::vector<float>& in, std::size_t step) {
  pc::PolyphaseResampler r;
  r.setRate(num, den);
  std::vector<float> out(in.size() * den / num + 64);
  std::size_t made = 0;
  for (std::size_t done = 0; done < in.size(); done += step) {
    r.push(in.data() + done, std::min(step, in.size() - done));
    made += r.pull(out.data() + made, out.size() - made);
  }
  out.resize(made);
  return out;
}

double polyphasePassbandDb(double hz) {
  std::vector<float> in(20'000);
  for (std::size_t i = 0; i < in.size(); ++i)
    in[i] = static_cast<float>(std::sin(2 * std::numbers::pi * hz * i / 10'000.0));
  const std::vector<float> out = polyphase(5, 24, in, in.size());
  double sum = 0;
  for (std::size_t i = 20'000; i < 80'000; ++i) sum += static_cast<double>(out[i]) * out[i];
  return 20 * std::log10(std::sqrt(sum / 60'000) * std::sqrt(2.0));
}

void polyphaseFigures() {
  std::printf("slot stream's own resampler (64 taps, 10 kHz to 48 kHz)\n");
  std::printf("  gain at 4 kHz %.2f dB, 4.5 kHz %.2f dB, 4.8 kHz %.2f dB\n", polyphasePassbandDb(4000),
              polyphasePassbandDb(4500), polyphasePassbandDb(4800));
  pc::PolyphaseResampler r125, r16;
  r125.setRate(5, 24);
  r16.setRate(625, 384);
  std::vector<float> in(600'000);
  for (std::size_t i = 0; i < in.size(); ++i) in[i] = (i / 8) % 2 ? -0.75f : 0.75f;
  const auto start = std::chrono::steady_clock::now();
  const std::vector<float> out = polyphase(5, 24, in, 8);
  const double seconds = std::chrono::duration<double>(std::chrono::steady_clock::now() - start).count();
  std::printf(
      "  latency p125 %.2f ms, p16 %.2f ms; images >5.4 kHz %.1f dB, >6 kHz %.1f dB; 60 s in %.1f ms (%.0fx real time)\n",
      r125.inputLatency() / 10.0, r16.inputLatency() / 78.125, imagesDb(out, 48'000, 5'400),
      imagesDb(out, 48'000, 6'000), seconds * 1e3, 60 / seconds);
}

}  // namespace

int main() {
  polyphaseFigures();
  std::printf("quality  gain at 4 kHz, 4.5 kHz, 4.8 kHz (period 125)\n");
  for (int q : {3, 4, 5, 6, 8, 10})
    std::printf("%5d  %6.2f dB  %6.2f dB  %6.2f dB\n", q, passbandDb(q, 4000), passbandDb(q, 4500),
                passbandDb(q, 4800));
  std::printf("quality  latency p125  latency p16  images >5.4 kHz  images >6 kHz  cost of 60 s at p125\n");
  for (int q : {3, 4, 5, 6, 8, 10}) {
    int err = 0;
    // Period 125: 10,000 / 48,000 = 5 / 24.
    SpeexResamplerState* r = speex_resampler_init_frac(1, 5, 24, 10'000, 48'000, q, &err);
    SpeexResamplerState* r16 = speex_resampler_init_frac(1, 625, 384, 78'125, 48'000, q, &err);
    const double latency125 = speex_resampler_get_input_latency(r) / 10.0;     // ms
    const double latency16 = speex_resampler_get_input_latency(r16) / 78.125;  // ms
    // A 625 Hz square of 16 samples (full scale) for 60 s.
    std::vector<float> in(600'000);
    for (std::size_t i = 0; i < in.size(); ++i) in[i] = (i / 8) % 2 ? -0.75f : 0.75f;
    std::vector<float> out(in.size() * 24 / 5 + 64);
    const auto start = std::chrono::steady_clock::now();
    std::size_t done = 0, made = 0;
    while (done < in.size()) {
      spx_uint32_t inLen = static_cast<spx_uint32_t>(std::min<std::size_t>(8, in.size() - done));
      spx_uint32_t outLen = static_cast<spx_uint32_t>(out.size() - made);
      speex_resampler_process_float(r, 0, in.data() + done, &inLen, out.data() + made, &outLen);
      done += inLen;
      made += outLen;
    }
    const double seconds = std::chrono::duration<double>(std::chrono::steady_clock::now() - start).count();
    std::printf("%5d  %9.2f ms  %9.2f ms  %12.1f dB  %11.1f dB  %8.1f ms (%.0fx real time)\n", q, latency125, latency16,
                imagesDb(out, 48'000, 5'400), imagesDb(out, 48'000, 6'000), seconds * 1e3, 60 / seconds);
    speex_resampler_destroy(r);
    speex_resampler_destroy(r16);
  }
  return 0;
}
