// Placeholder until the sound files land.
#include "host/wav.h"

namespace host {
struct WavWriter::Impl {};
struct WavSource::Impl {};
WavWriter::WavWriter(std::unique_ptr<Impl> impl) : impl_(std::move(impl)) {}
WavWriter::~WavWriter() = default;
std::unique_ptr<WavWriter> WavWriter::create(const std::string&, std::string& error) {
  error = "WAV output is not available yet";
  return nullptr;
}
void WavWriter::write(const float*, std::size_t) {}
WavSource::WavSource(std::unique_ptr<Impl> impl) : impl_(std::move(impl)) {}
WavSource::~WavSource() = default;
std::unique_ptr<WavSource> WavSource::open(const std::string&, std::string& error) {
  error = "WAV input is not available yet";
  return nullptr;
}
float WavSource::sampleAt(pc::Nanos) { return 0; }
}  // namespace host
