// WAV files for the headless front end: the board's output recorded, a file fed to its input.
#pragma once

#include <memory>
#include <string>

#include "pc/audio.h"

namespace host {

class WavWriter : public pc::AudioSink {
 public:
  // A 48 kHz mono 16-bit file; nullptr and a message when it cannot be created.
  static std::unique_ptr<WavWriter> create(const std::string& path, std::string& error);
  ~WavWriter() override;
  void write(const float* samples, std::size_t count) override;

 private:
  struct Impl;
  std::unique_ptr<Impl> impl_;
  explicit WavWriter(std::unique_ptr<Impl> impl);
};

class WavSource : public pc::AudioSource {
 public:
  // Any rate and channel count: mixed down to mono and resampled. nullptr and a message when
  // the file cannot be read. Before and after the file the input is silent.
  static std::unique_ptr<WavSource> open(const std::string& path, std::string& error);
  ~WavSource() override;
  float sampleAt(pc::Nanos t) override;

 private:
  struct Impl;
  std::unique_ptr<Impl> impl_;
  explicit WavSource(std::unique_ptr<Impl> impl);
};

}  // namespace host
