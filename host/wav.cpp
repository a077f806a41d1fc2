#include "host/wav.h"

#include <sndfile.h>

#include <algorithm>
#include <cmath>
#include <numeric>
#include <optional>
#include <vector>

#include "pc/sound/mixer_polyphase.h"

namespace host {

namespace {
// Writes go to the file in blocks: the board hands over a few samples at a time.
constexpr std::size_t kWriteBlock = 4096;
// Frames read from the input file at a time.
constexpr std::size_t kReadBlock = 4096;
// A file at another rate is resampled as virtual time reaches it, by the slot stream's
// polyphase resampler with a shorter filter: the board's converter has 8 bits (48 dB), so
// images 60 dB down are below its resolution. 32 taps and a Kaiser window with beta 6 (about
// 64 dB) give, for a 44.1 kHz file, a pass band flat to about 18 kHz, cut off at 21 kHz.
constexpr pc::PolyphaseResampler::Filter kInputFilter{32, 6.0, 0.95};
// How far back in time the input keeps its samples (virtual time never goes back; the
// interpolation looks one sample back), and how many old ones go at a time.
constexpr std::int64_t kKeepSamples = 256;
constexpr std::int64_t kDropSamples = 16'384;
}  // namespace

// ---- WavWriter

struct WavWriter::Impl {
  SNDFILE* file = nullptr;
  std::vector<float> buffer;
  std::size_t frames = 0;
  std::string error;

  void flush() {
    if (!file || buffer.empty()) return;
    const auto n = static_cast<sf_count_t>(buffer.size());
    if (sf_write_float(file, buffer.data(), n) != n && error.empty()) error = sf_strerror(file);
    buffer.clear();
  }
  bool close() {
    if (!file) return error.empty();
    flush();
    if (sf_close(file) != 0 && error.empty()) error = "the sound file could not be closed";
    file = nullptr;
    return error.empty();
  }
};

WavWriter::WavWriter(std::unique_ptr<Impl> impl) : impl_(std::move(impl)) {}

WavWriter::~WavWriter() { impl_->close(); }

std::unique_ptr<WavWriter> WavWriter::create(const std::string& path, std::string& error) {
  SF_INFO info{};
  info.samplerate = pc::kHostRateHz;
  info.channels = 1;
  info.format = SF_FORMAT_WAV | SF_FORMAT_PCM_16;
  SNDFILE* file = sf_open(path.c_str(), SFM_WRITE, &info);
  if (!file) {
    error = "cannot create the sound file " + path + ": " + sf_strerror(nullptr);
    return nullptr;
  }
  // Without this, libsndfile wraps samples beyond full scale around instead of clipping.
  sf_command(file, SFC_SET_CLIPPING, nullptr, SF_TRUE);
  auto impl = std::make_unique<Impl>();
  impl->file = file;
  impl->buffer.reserve(kWriteBlock);
  return std::unique_ptr<WavWriter>(new WavWriter(std::move(impl)));
}

void WavWriter::write(const float* samples, std::size_t count) {
  Impl& w = *impl_;
  if (!w.file) return;
  w.frames += count;
  while (count > 0) {
    const std::size_t n = std::min(count, kWriteBlock - w.buffer.size());
    for (std::size_t i = 0; i < n; ++i) w.buffer.push_back(std::clamp(samples[i], -1.0f, 1.0f));
    samples += n;
    count -= n;
    if (w.buffer.size() == kWriteBlock) w.flush();
  }
}

bool WavWriter::finish(std::string& error) {
  const bool ok = impl_->close();
  if (!ok) error = impl_->error;
  return ok;
}

std::size_t WavWriter::framesWritten() const { return impl_->frames; }

// ---- WavSource

struct WavSource::Impl {
  SNDFILE* file = nullptr;
  int channels = 1;
  std::optional<pc::PolyphaseResampler> resampler;  // none when the file is at kRateHz
  bool inputDone = false;                           // the file is read and the resampler drained
  std::vector<float> frames;                        // interleaved, one block from the file
  std::vector<float> mono;                          // the block mixed down
  std::vector<float> samples;                       // at kRateHz, from sample number `first` on
  std::int64_t first = 0;

  ~Impl() {
    if (file) sf_close(file);
  }

  void append(const float* in, std::size_t count) {
    resampler->push(in, count);
    for (;;) {
      // Straight into the samples' end: no copy through a buffer of its own.
      constexpr std::size_t kChunk = 2'048;
      const std::size_t old = samples.size();
      samples.resize(old + kChunk);
      const std::size_t made = resampler->pull(samples.data() + old, kChunk);
      samples.resize(old + made);
      if (made < kChunk) return;
    }
  }

  // Reads one more block from the file (at its end: drains the resampler and closes). Frames
  // are read as floats, which libsndfile scales to +-1.0 whatever the file holds (16- or
  // 24-bit, 8-bit unsigned, float).
  void readMore() {
    frames.resize(kReadBlock * static_cast<std::size_t>(channels));
    const sf_count_t got = sf_readf_float(file, frames.data(), static_cast<sf_count_t>(kReadBlock));
    if (got > 0) {
      const auto n = static_cast<std::size_t>(got);
      const float scale = 1.0f / static_cast<float>(channels);
      std::vector<float>& target = resampler ? mono : samples;
      if (resampler) target.clear();
      if (channels == 1) {
        // Appended as they are (no zero-filling first: this runs for every 4,096 samples).
        target.insert(target.end(), frames.begin(), frames.begin() + static_cast<std::ptrdiff_t>(n));
      } else {
        const std::size_t old = target.size();
        target.resize(old + n);
        float* out = target.data() + old;
        for (std::size_t i = 0; i < n; ++i) {
          float sum = 0;
          for (int c = 0; c < channels; ++c)
            sum += frames[i * static_cast<std::size_t>(channels) + static_cast<std::size_t>(c)];
          out[i] = sum * scale;
        }
      }
      if (resampler) append(mono.data(), n);
      return;
    }
    if (resampler) {
      // The resampler holds back its latency in samples: zeros push the file's end out.
      const std::vector<float> zeros(resampler->inputLatency() + 1, 0.0f);
      append(zeros.data(), zeros.size());
    }
    inputDone = true;
    sf_close(file);
    file = nullptr;
  }

  float at(std::int64_t n) {
    if (n < first) return 0;
    while (!inputDone && n >= first + static_cast<std::int64_t>(samples.size())) readMore();
    if (n >= first + static_cast<std::int64_t>(samples.size())) return 0;
    return samples[static_cast<std::size_t>(n - first)];
  }

  void forget(std::int64_t before) {
    const std::int64_t drop = before - kKeepSamples - first;
    if (drop < kDropSamples) return;
    const auto n = std::min<std::size_t>(static_cast<std::size_t>(drop), samples.size());
    samples.erase(samples.begin(), samples.begin() + static_cast<std::ptrdiff_t>(n));
    first += static_cast<std::int64_t>(n);
  }
};

WavSource::WavSource(std::unique_ptr<Impl> impl) : impl_(std::move(impl)) {}
WavSource::~WavSource() = default;

std::unique_ptr<WavSource> WavSource::open(const std::string& path, std::string& error) {
  SF_INFO info{};
  SNDFILE* file = sf_open(path.c_str(), SFM_READ, &info);
  if (!file) {
    error = "cannot read the sound file " + path + ": " + sf_strerror(nullptr);
    return nullptr;
  }
  if (info.channels < 1 || info.samplerate < 1) {
    sf_close(file);
    error = "the sound file " + path + " has no channels or no sample rate";
    return nullptr;
  }
  // A rate far outside what sound is recorded at is a damaged header: resampling from it
  // would build a filter of millions of taps (seconds of work) for noise.
  if (info.samplerate < kLowestRateHz || info.samplerate > kHighestRateHz) {
    sf_close(file);
    error = "the sound file " + path + " says it has " + std::to_string(info.samplerate) +
            " samples a second; files from " + std::to_string(kLowestRateHz) + " to " + std::to_string(kHighestRateHz) +
            " are read";
    return nullptr;
  }
  auto impl = std::make_unique<Impl>();
  impl->file = file;
  impl->channels = info.channels;
  if (info.samplerate != kRateHz) {
    const auto rate = static_cast<std::uint32_t>(info.samplerate);
    const std::uint32_t common = std::gcd(rate, static_cast<std::uint32_t>(kRateHz));
    impl->resampler.emplace();
    impl->resampler->setRate(rate / common, kRateHz / common, kInputFilter);
    // Sample 0 is the file's first frame, not the filter's delay.
    impl->resampler->resetAligned();
  }
  return std::unique_ptr<WavSource>(new WavSource(std::move(impl)));
}

float WavSource::sampleAt(pc::Nanos t) {
  if (t < 0) return 0;
  Impl& s = *impl_;
  // Position in samples at kRateHz: n + x. 48,000 / 1e9 = 6 / 125,000, so in integers: exact
  // at any time, and a division by a constant is a multiplication.
  static_assert(kRateHz == 48'000);
  const std::int64_t scaled = t * 6;
  const std::int64_t n = scaled / 125'000;
  const float x = static_cast<float>(scaled - n * 125'000) * (1.0f / 125'000.0f);
  float p0, p1, p2, p3;
  const std::int64_t i = n - 1 - s.first;
  if (i >= 0 && i + 3 < static_cast<std::int64_t>(s.samples.size())) {
    const float* p = s.samples.data() + i;  // the usual case: all four are at hand
    p0 = p[0], p1 = p[1], p2 = p[2], p3 = p[3];
  } else {
    p0 = s.at(n - 1), p1 = s.at(n), p2 = s.at(n + 1), p3 = s.at(n + 2);
    s.forget(n);
  }
  // Catmull-Rom through p1 (x = 0) and p2 (x = 1).
  return p1 + 0.5f * x * (p2 - p0 + x * (2 * p0 - 5 * p1 + 4 * p2 - p3 + x * (3 * (p1 - p2) + p3 - p0)));
}

}  // namespace host
