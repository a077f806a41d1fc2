// Writes the music editor's wave file "git": 11,904 signed 8-bit samples (93 whole records of
// 128 bytes) of a plucked string, played once by each wave voice of the score player.
//
// The tone is a sum of six harmonics, the fundamental the strongest, each decaying
// exponentially and the higher ones faster, as a plucked string's do; it fades out at the end
// and its last 256 samples are 0, so a voice that runs out or is turned off (it then plays the
// last 32 samples) leaves its slots silent. Peak 100.
//
// Tuning: the player's wave voices take four samples an interrupt at period 69 (69 x 6.4 us =
// 441.6 us), 9,058 samples a second, and step through the wave by the step table's value; note
// 57 steps 012Fh / 256 = 1.184 wave samples a sample. The period that sounds 440 Hz there is
// 9,058 x 1.184 / 440 = 24.37 samples, so note 57 on a wave voice matches the tone voices' A.
#include <cmath>
#include <cstdint>
#include <cstdio>
#include <fstream>
#include <numbers>
#include <vector>

#include "common/board/score_player.h"

namespace {

constexpr int kSamples = 11904;
constexpr int kSilentTail = 256;
constexpr int kFadeSamples = 768;
constexpr double kPeak = 100.0;
constexpr double kTickSeconds = 69 * 6.4e-6;
constexpr double kSamplesPerSecond = 4 / kTickSeconds;
constexpr int kTuningNote = 57;
constexpr double kTuningHz = 440.0;

struct Partial {
  double amplitude;
  double phase;  // radians; spread so that the peaks of the partials do not all coincide
};
constexpr Partial kPartials[] = {{1.0, 0.0}, {0.5, 0.9}, {0.32, 2.1}, {0.2, 0.4}, {0.12, 1.7}, {0.07, 2.8}};
constexpr double kFundamentalDecaySeconds = 0.45;  // at 440 Hz

}  // namespace

int main(int argc, char** argv) {
  if (argc != 2) {
    std::fprintf(stderr, "usage: make_git OUTPUT\n");
    return 2;
  }
  const double step = board::kStepTable[kTuningNote] / 256.0;
  const double waveRate = kSamplesPerSecond * step;  // wave samples a second at note 57
  const double period = waveRate / kTuningHz;        // 24.37
  std::vector<double> x(kSamples, 0.0);
  const int soundEnd = kSamples - kSilentTail;
  for (int i = 0; i < soundEnd; ++i) {
    const double seconds = i / waveRate;
    double v = 0;
    for (std::size_t h = 0; h < std::size(kPartials); ++h) {
      const double decay = kFundamentalDecaySeconds / (1.0 + 0.6 * static_cast<double>(h));
      v += kPartials[h].amplitude * std::exp(-seconds / decay) *
           std::sin(2 * std::numbers::pi * static_cast<double>(h + 1) * i / period + kPartials[h].phase);
    }
    const int toEnd = soundEnd - i;
    if (toEnd < kFadeSamples) v *= 0.5 - 0.5 * std::cos(std::numbers::pi * toEnd / kFadeSamples);
    x[static_cast<std::size_t>(i)] = v;
  }
  double peak = 0;
  for (double v : x) peak = std::max(peak, std::abs(v));
  std::vector<char> bytes(kSamples);
  for (int i = 0; i < kSamples; ++i)
    bytes[static_cast<std::size_t>(i)] =
        static_cast<char>(static_cast<std::int8_t>(std::lround(x[static_cast<std::size_t>(i)] / peak * kPeak)));
  std::ofstream out(argv[1], std::ios::binary);
  out.write(bytes.data(), static_cast<std::streamsize>(bytes.size()));
  return out ? 0 : 1;
}
