// WAV files for the headless front end: the board's output recorded, a file fed to its input.
#pragma once

#include <memory>
#include <string>

#include "pc/sound/audio.h"

namespace host {

class WavWriter : public pc::AudioSink {
 public:
  // A 48 kHz mono 16-bit file; nullptr and a message when it cannot be created.
  static std::unique_ptr<WavWriter> create(const std::string& path, std::string& error);
  // Closes the file (as finish() does, dropping any error).
  ~WavWriter() override;
  // Samples beyond +-1.0 are clipped.
  void write(const float* samples, std::size_t count) override;
  // Writes what is buffered and closes the file: false and a message when anything written
  // since create() failed to reach the file. Later writes are dropped.
  bool finish(std::string& error);
  std::size_t framesWritten() const;

 private:
  struct Impl;
  std::unique_ptr<Impl> impl_;
  explicit WavWriter(std::unique_ptr<Impl> impl);
};

class WavSource : public pc::AudioSource {
 public:
  // The rate the file is taken to: 48 kHz (a file at that rate is used as it is).
  static constexpr int kRateHz = 48'000;
  // The rates a file may have.
  static constexpr int kLowestRateHz = 1'000;
  static constexpr int kHighestRateHz = 768'000;

  // Any rate and channel count: mixed down to mono (the mean of the channels) and resampled.
  // nullptr and a message when the file cannot be read. Before and after the file the input
  // is silent. The file is read as virtual time reaches it, so a long file costs memory and
  // time only for the part a run hears.
  static std::unique_ptr<WavSource> open(const std::string& path, std::string& error);
  ~WavSource() override;
  // The signal at virtual time t (t = 0: the file's first frame), interpolated between the
  // 48 kHz samples by a cubic (Catmull-Rom) curve. Times are expected not to go back (virtual
  // time does not); more than 5 ms before the latest one read as silence.
  float sampleAt(pc::Nanos t) override;

 private:
  struct Impl;
  std::unique_ptr<Impl> impl_;
  explicit WavSource(std::unique_ptr<Impl> impl);
};

}  // namespace host
