// Signal files of the workbench (raw 16-bit) and of the basis editor (raw 8-bit) as WAV files
// and back. A signal file has no rate: the WAV gets the rate the program captures at (or, by
// choice, the rate it plays at; the basis editor's "/e" halves both). WAV headers carry whole
// hertz, so the capture rates 9,765.625 Hz and 5,040.3 Hz are written as 9,766 and 5,040; a
// WAV at exactly that header rate is taken without resampling, so signal -> WAV -> signal
// gives the same bytes.
#pragma once

#include <cstdint>
#include <filesystem>
#include <span>
#include <string>
#include <vector>

namespace fileconv {

enum class SignalKind { Wavelab, Phonbase };

struct SignalRate {
  // The rate as the board runs it: 156,250 Hz / count (capture) or 8 x 156,250 Hz / count
  // (playback), as a fraction.
  std::uint32_t numerator = 0, denominator = 1;
  int headerHz = 0;  // the whole hertz written into the WAV
  std::string what;  // "capture", "playback", "/e capture", "/e playback"
  double hz() const { return static_cast<double>(numerator) / denominator; }
};
// playback: the output rate instead of the capture rate; eOption: phonbase's "/e" rates.
SignalRate signalRate(bool playback, bool eOption);

// The longest signal each program holds: wavelab loads up to sample 24,063 of its array (from
// sample 0), phonbase's work buffer holds 65,024 samples after its scratch page.
std::size_t signalCapacity(SignalKind kind);

struct Conversion {
  std::vector<std::string> notes;  // what was changed on the way, one line each
  std::string error;
};

// Writes the signal file's samples as a mono WAV: 16-bit for wavelab, 8-bit for phonbase.
Conversion signalToWav(SignalKind kind, std::span<const std::uint8_t> signal, const SignalRate& rate,
                       const std::filesystem::path& wav);

// A WAV (any rate, channels mixed to their mean) as the bytes of a signal file: resampled to the
// whole-hertz rate the other way writes (unless it has that rate already), quantised with triangular dither unless
// every sample is already a whole value of the file's format, cut at the program's capacity.
struct SignalFromWav {
  std::vector<std::uint8_t> signal;
  Conversion result;
};
SignalFromWav wavToSignal(SignalKind kind, std::span<const std::uint8_t> wav, const SignalRate& rate);
// The same from a file, of any length (only what the program can hold is read).
SignalFromWav wavToSignal(SignalKind kind, const std::filesystem::path& wav, const SignalRate& rate);

}  // namespace fileconv
