// Choosing the slot stream's resampler quality: for each quality, the latency at the output
// rate (period 125, 10 kHz) and the fastest input rate (period 16, 78.125 kHz), how far the
// images of a 10 kHz square wave's band are pushed down, and the cost of a minute of output.
#include <speex/speex_resampler.h>

#include <algorithm>
#include <chrono>
#include <cmath>
#include <complex>
#include <cstdio>
#include <numbers>
#include <vector>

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
  for (std::size_t i = 0; i < in.size(); ++i) in[i] = static_cast<float>(std::sin(2 * std::numbers::pi * hz * i / 10'000.0));
  spx_uint32_t inLen = static_cast<spx_uint32_t>(in.size()), outLen = static_cast<spx_uint32_t>(out.size());
  speex_resampler_process_float(r, 0, in.data(), &inLen, out.data(), &outLen);
  speex_resampler_destroy(r);
  double sum = 0;
  for (std::size_t i = 20'000; i < 80'000; ++i) sum += static_cast<double>(out[i]) * out[i];
  return 20 * std::log10(std::sqrt(sum / 60'000) * std::sqrt(2.0));
}

}  // namespace

int main() {
  std::printf("quality  gain at 4 kHz, 4.5 kHz, 4.8 kHz (period 125)\n");
  for (int q : {3, 4, 5, 6, 8, 10})
    std::printf("%5d  %6.2f dB  %6.2f dB  %6.2f dB\n", q, passbandDb(q, 4000), passbandDb(q, 4500), passbandDb(q, 4800));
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
