/*
 * Converts between the raw sample files of wavelab (16-bit) and phonbase (signed 8-bit) and sound
 * files, using libsndfile for the format and the Speex resampler for the rate. signalToWav expands
 * the samples and writes them to a part file that is renamed when complete. In the other direction
 * both wavToSignal overloads open the sound, from memory or from disk, and pass the handle to
 * soundToSignal. That function mixes to mono, resamples if the rates differ, cuts to the program's
 * capacity, then quantizes and packs. The steps work on doubles in -1..1 until quantizing, and
 * what was changed on the way is reported in the notes.
 */
#include "tools/fileconv/signal_wav.h"

#include <sndfile.h>
#include <speex/speex_resampler.h>

#include <algorithm>
#include <cmath>
#include <cstring>
#include <numeric>

#include "phonbase/phonbase.h"
#include "tools/fileconv/output_file.h"
#include "wavelab/signal_file.h"
#include "wavelab/wavelab.h"

namespace fileconv {

namespace {

constexpr std::uint32_t kCountClockHz = 156'250;  // 2.5 MHz / 16: one count is 6.4 us
// Speex's scale runs from 0 to 10; the top value has the longest filter and is the slowest.
constexpr int kResamplerQuality = 10;

// libsndfile reading from memory.
struct Memory {
  // A view, not a copy: the caller's bytes must outlive the open sound file.
  std::span<const std::uint8_t> bytes;
  // Kept within 0..size by memSeek and memRead, so the copy in memRead stays inside the bytes.
  sf_count_t pos = 0;
};
sf_count_t memLength(void* user) { return static_cast<sf_count_t>(static_cast<Memory*>(user)->bytes.size()); }
// A target outside the data is clamped, not refused: with 100 bytes, seeking to 150 lands on 100,
// and -10 from the end lands on 90.
sf_count_t memSeek(sf_count_t offset, int whence, void* user) {
  auto* m = static_cast<Memory*>(user);
  const auto size = static_cast<sf_count_t>(m->bytes.size());
  sf_count_t to = whence == SEEK_SET ? offset : whence == SEEK_CUR ? m->pos + offset : size + offset;
  m->pos = std::clamp<sf_count_t>(to, 0, size);
  return m->pos;
}
sf_count_t memRead(void* ptr, sf_count_t count, void* user) {
  auto* m = static_cast<Memory*>(user);
  // Limited to what is left, so at the end libsndfile gets a short count or 0.
  const sf_count_t n = std::clamp<sf_count_t>(static_cast<sf_count_t>(m->bytes.size()) - m->pos, 0, count);
  if (n > 0) std::memcpy(ptr, m->bytes.data() + m->pos, static_cast<std::size_t>(n));
  m->pos += n;
  return n;
}
// Fills the write slot of SF_VIRTUAL_IO; the memory is opened for reading only.
sf_count_t memWrite(const void*, sf_count_t, void*) { return 0; }
sf_count_t memTell(void* user) { return static_cast<Memory*>(user)->pos; }

std::string withCommas(std::size_t n) {
  const std::string digits = std::to_string(n);
  std::string s;
  for (std::size_t i = 0; i < digits.size(); ++i) {
    // A comma goes in wherever the digits still to come are a multiple of three: 9766 has three
    // left after the 9, giving 9,766.
    if (i > 0 && (digits.size() - i) % 3 == 0) s += ',';
    s += digits[i];
  }
  return s;
}

// Resamples mono float samples by outRate / inRate (as fractions), at most maxOut of them.
std::vector<float> resample(const std::vector<float>& in, std::uint64_t inNum, std::uint64_t inDen,
                            std::uint64_t outNum, std::uint64_t outDen, std::size_t maxOut) {
  // ratio in:out = (inNum/inDen) : (outNum/outDen) = inNum*outDen : outNum*inDen
  std::uint64_t num = inNum * outDen, den = outNum * inDen;
  // Reduced to lowest terms: from 44,100 to 9,766 Hz the ratio becomes 22,050 : 4,883.
  const std::uint64_t g = std::gcd(num, den);
  num /= g;
  den /= g;
  while (num > 0xFFFFFFFFu || den > 0xFFFFFFFFu) {  // keep the fraction within 32 bits
    // Rounding up keeps either side from reaching 0. Halving both changes the ratio very slightly;
    // whole-hertz rates that fit 32 bits do not get here.
    num = (num + 1) / 2;
    den = (den + 1) / 2;
  }
  int err = 0;
  SpeexResamplerState* st = speex_resampler_init_frac(
      1, static_cast<spx_uint32_t>(num), static_cast<spx_uint32_t>(den),
      static_cast<spx_uint32_t>(std::min<std::uint64_t>(inNum / inDen, 0xFFFFFFFF)),
      static_cast<spx_uint32_t>(std::min<std::uint64_t>(outNum / outDen, 0xFFFFFFFF)), kResamplerQuality, &err);
  if (!st) return {};
  speex_resampler_skip_zeros(st);  // the first output sample is the first input sample's time
  // Zeros after the input carry its last samples through the filter.
  const auto latency = static_cast<std::size_t>(speex_resampler_get_input_latency(st));
  std::vector<float> padded(in);
  padded.resize(in.size() + 2 * latency, 0.0f);
  // The output length follows from the input length and the ratio: 44,100 samples at 22,050 :
  // 4,883 give 9,766, unless maxOut is lower.
  const auto wanted =
      std::min(maxOut, static_cast<std::size_t>(std::llround(static_cast<double>(in.size()) * static_cast<double>(den) /
                                                             static_cast<double>(num))));
  // Room beyond the wanted length, because Speex stops as soon as either buffer is used up.
  std::vector<float> out(wanted + 2 * latency + 16);
  spx_uint32_t inLen = static_cast<spx_uint32_t>(padded.size());
  spx_uint32_t outLen = static_cast<spx_uint32_t>(out.size());
  // inLen and outLen go in as buffer sizes and come back as the counts consumed and produced.
  speex_resampler_process_float(st, 0, padded.data(), &inLen, out.data(), &outLen);
  speex_resampler_destroy(st);
  out.resize(std::min<std::size_t>(outLen, wanted));
  // If the filter gave fewer samples than wanted, silence makes up the rest, so the length is as
  // computed.
  out.resize(wanted, 0.0f);
  return out;
}

}  // namespace

// The rate is kept as an exact fraction beside the whole hertz that a WAV header can hold. Plain
// capture is 156,250 / 16 = 9,765.625 Hz, reduced to 78,125 / 8, with 9,766 in the header; plain
// playback is 8 x 156,250 / 125 = 10,000 Hz exactly.
SignalRate signalRate(bool playback, bool eOption) {
  // Counts: capture 16 (31 with "/e"), playback 125 (250) for eight samples.
  SignalRate r;
  const std::uint32_t count = playback ? (eOption ? 250 : 125) : (eOption ? 31 : 16);
  r.numerator = playback ? 8 * kCountClockHz : kCountClockHz;
  r.denominator = count;
  const std::uint32_t g = std::gcd(r.numerator, r.denominator);
  r.numerator /= g;
  r.denominator /= g;
  r.headerHz = static_cast<int>(std::lround(r.hz()));
  r.what = std::string(eOption ? "/e " : "") + (playback ? "playback" : "capture");
  return r;
}

// Counted in samples, not bytes; for phonbase the two are the same, as a sample is one byte.
std::size_t signalCapacity(SignalKind kind) {
  return kind == SignalKind::Wavelab ? static_cast<std::size_t>(wavelab::kWorkingRegionEnd) : phonbase::kSignalBytes;
}

Conversion signalToWav(SignalKind kind, std::span<const std::uint8_t> signal, const SignalRate& rate,
                       const std::filesystem::path& wav) {
  Conversion c;
  std::vector<short> samples;
  if (kind == SignalKind::Wavelab) {
    const std::vector<std::int16_t> s = wavelab::signalSamples(signal);
    samples.assign(s.begin(), s.end());
    if (const std::size_t tail = signal.size() % wavelab::kSignalBlockBytes; tail != 0)
      c.notes.push_back("the last " + std::to_string(tail) +
                        " bytes are not a whole 128-byte block: wavelab does not read them, left out");
  } else {
    // The signed byte goes into the high half of the short, so -128 becomes -32,768. libsndfile
    // takes the high half back when it writes 8-bit WAV, which is unsigned with silence at 128.
    for (std::uint8_t b : signal) samples.push_back(static_cast<short>(static_cast<std::int8_t>(b) * 256));
  }
  if (samples.empty()) {
    c.error = "the signal file holds no samples";
    return c;
  }
  SF_INFO info{};
  info.samplerate = rate.headerHz;
  info.channels = 1;
  // The format is set here in full, so the ".part" ending of the name plays no role in choosing
  // it.
  info.format = SF_FORMAT_WAV | (kind == SignalKind::Wavelab ? SF_FORMAT_PCM_16 : SF_FORMAT_PCM_U8);
  const std::filesystem::path part = partPath(wav);
  SNDFILE* f = sf_open(part.c_str(), SFM_WRITE, &info);
  if (!f) {
    c.error = "cannot write " + wav.string() + ": " + sf_strerror(nullptr);
    return c;
  }
  const sf_count_t put = sf_write_short(f, samples.data(), static_cast<sf_count_t>(samples.size()));
  // The close result counts too, since data and header may reach the disk only then. The file has
  // to be closed before it is removed or renamed.
  const int closed = sf_close(f);
  if (put != static_cast<sf_count_t>(samples.size()) || closed != 0) {
    c.error = "cannot write " + wav.string();
    std::error_code ec;
    std::filesystem::remove(part, ec);
    return c;
  }
  // On failure commitPart has already removed the part file and filled c.error.
  if (!commitPart(part, wav, c.error)) return c;
  return c;
}

namespace {

// An open sound file (nullptr when libsndfile could not open it) into a signal file; closes it.
SignalFromWav soundToSignal(SignalKind kind, SNDFILE* f, SF_INFO info, const SignalRate& rate) {
  // Owns f from here on: each path after the null test closes it exactly once.
  SignalFromWav out;
  Conversion& c = out.result;
  if (!f) {
    c.error = std::string("not a sound file: ") + sf_strerror(nullptr);
    return out;
  }
  // The channel limit also bounds the read buffer below: 4,096 frames of 64 channels are 262,144
  // doubles.
  if (info.channels < 1 || info.channels > 64 || info.samplerate < 1 || info.samplerate > 768'000 || info.frames <= 0) {
    sf_close(f);
    c.error = info.frames <= 0 ? "the sound file holds no samples"
                               : "the sound file's rate or channel count is not usable";
    return out;
  }
  // Only the frames that can reach the signal are read: the program's capacity at the target
  // rate and the resampler's reach beyond it. A damaged length reads what is there.
  const std::size_t capacity = signalCapacity(kind);
  // Compared with the header's whole hertz, so a WAV made by signalToWav goes back without passing
  // through the resampler.
  const bool resampling = info.samplerate != rate.headerHz;
  // One sample more than the capacity is asked for, so that a sound that is too long can be told
  // from one that just fits. When resampling, the count is scaled to the source rate, with 256
  // frames added.
  const auto needed = static_cast<std::size_t>(
      resampling ? std::ceil(static_cast<double>(capacity + 1) * info.samplerate / rate.headerHz) + 256 : capacity + 1);
  constexpr std::size_t kChunkFrames = 4096;
  const auto channels = static_cast<std::size_t>(info.channels);
  std::vector<double> chunk(kChunkFrames * channels);
  std::vector<double> exact;
  std::size_t notFinite = 0;
  while (exact.size() < needed) {
    const sf_count_t want = static_cast<sf_count_t>(std::min(kChunkFrames, needed - exact.size()));
    // libsndfile scales integer formats to -1..1 here, whatever their bit depth.
    const sf_count_t got = sf_readf_double(f, chunk.data(), want);
    for (sf_count_t i = 0; i < got; ++i) {
      double sum = 0;
      for (std::size_t ch = 0; ch < channels; ++ch) sum += chunk[static_cast<std::size_t>(i) * channels + ch];
      // One NaN or infinity in any channel spoils the sum, so the frame is silenced as a whole and
      // counted once.
      if (!std::isfinite(sum)) {  // a floating-point file may hold them
        ++notFinite;
        sum = 0;
      }
      exact.push_back(sum / info.channels);
    }
    if (got < want) break;
  }
  sf_close(f);
  if (exact.empty()) {
    c.error = "the sound file holds no samples";
    return out;
  }
  // The loop ended because it had enough, not because the file ran out, so there may be more sound
  // behind it.
  const bool cutShort = exact.size() == needed;
  // Used for the "left out" figure alone. The header's frame count stands for the part that was
  // not read; the frames actually read take over if they are more.
  const auto totalAtRate = static_cast<std::size_t>(
      std::llround(static_cast<double>(std::max<sf_count_t>(info.frames, static_cast<sf_count_t>(exact.size()))) *
                   (resampling ? static_cast<double>(rate.headerHz) / info.samplerate : 1.0)));

  const int bits = kind == SignalKind::Wavelab ? 16 : 8;
  // Full scale is one step above the highest sample: 1.0 becomes 32,768 and is clipped to 32,767,
  // while -1.0 fits exactly.
  const double scale = bits == 16 ? 32768.0 : 128.0;
  const double low = -scale, high = scale - 1;
  std::vector<double> values;
  if (resampling) {
    const std::vector<float> mono(exact.begin(), exact.end());
    // To the header's whole hertz, as the WAV of a signal file says: a WAV made from a signal
    // file and resampled elsewhere then comes back in step with it (the 0.004 % between 9,766
    // and 9,765.625 Hz is far below what an ear hears).
    const std::vector<float> r = resample(mono, static_cast<std::uint64_t>(info.samplerate), 1,
                                          static_cast<std::uint64_t>(rate.headerHz), 1, capacity + 1);
    values.assign(r.begin(), r.end());
    c.notes.push_back("resampled from " + withCommas(static_cast<std::size_t>(info.samplerate)) + " Hz to " +
                      withCommas(static_cast<std::size_t>(rate.headerHz)) + " Hz, the " + rate.what + " rate");
  } else {
    values = exact;
  }
  if (values.size() > capacity || cutShort) {
    c.notes.push_back("cut to " + withCommas(capacity) + " samples: " +
                      (kind == SignalKind::Wavelab ? "wavelab's working region holds no more"
                                                   : "phonbase's work buffer holds no more") +
                      " (" + withCommas(totalAtRate > capacity ? totalAtRate - capacity : 0) + " left out)");
    // The min keeps resize from lengthening a shorter signal with zeros.
    values.resize(std::min(values.size(), capacity));
  }
  // Stays true when every value already falls on a step of the target, as 16-bit sound does for
  // wavelab at the same rate; such sound passes without dither and comes out unchanged. A single
  // value between steps turns dither on for the whole signal.
  bool whole = true;
  for (double v : values)
    if (v * scale != std::floor(v * scale)) {
      whole = false;
      break;
    }
  // Triangular dither of one step peak to peak where bits are lost; a fixed seed keeps the
  // result the same from run to run.
  std::uint32_t seed = 0x12345678u;
  auto uniform = [&seed] {
    // The unsigned product wraps at 32 bits by design. The upper 24 bits divided by 2^24 give a
    // value from 0 up to just below 1.
    seed = seed * 1664525u + 1013904223u;
    return static_cast<double>(seed >> 8) / 16777216.0;
  };
  std::size_t clipped = 0;
  std::vector<int> q(values.size());
  for (std::size_t i = 0; i < values.size(); ++i) {
    double v = std::isfinite(values[i]) ? values[i] * scale : 0.0;  // the resampler's sums of huge values
    // The two draws average 1, so after the -0.5 half a step remains on average, which makes floor
    // round to the nearest. With v = 2.25, draws of 0.5 and 0.5 give 2.75 and so 2; draws of 0.9
    // and 0.7 give 3.35 and so 3.
    if (!whole) v = std::floor(v + uniform() + uniform() - 0.5);
    // Counted before the clamp, which hides the overshoot. By now v is a whole number, so the cast
    // to int loses nothing.
    if (v < low || v > high) ++clipped;
    q[i] = static_cast<int>(std::clamp(v, low, high));
  }
  if (!whole) c.notes.push_back("converted to " + std::to_string(bits) + "-bit samples with triangular dither");
  if (clipped) c.notes.push_back(withCommas(clipped) + " samples beyond full scale clipped");
  if (notFinite)
    c.notes.push_back(withCommas(notFinite) + " samples that are no number (NaN, infinity) taken as silence");

  if (kind == SignalKind::Wavelab) {
    std::vector<std::int16_t> s(q.begin(), q.end());
    // Whole 64-sample blocks, so that wavelab reads every sample: the rest of the last is silence.
    const std::size_t blocks = (s.size() + wavelab::kSignalBlockSamples - 1) / wavelab::kSignalBlockSamples;
    // 100 samples need (100 + 63) / 64 = 2 blocks and are filled up to 128; a signal of exact
    // blocks gets neither padding nor note.
    if (blocks * wavelab::kSignalBlockSamples != s.size()) {
      c.notes.push_back("padded with silence to whole 64-sample blocks (wavelab reads no part block)");
      s.resize(blocks * wavelab::kSignalBlockSamples, 0);
    }
    out.signal = wavelab::signalBytes(s);
  } else {
    // Negative samples are stored in two's complement, so -1 becomes FF. No padding is added for
    // phonbase.
    for (int v : q) out.signal.push_back(static_cast<std::uint8_t>(static_cast<std::int8_t>(v)));
  }
  return out;
}

}  // namespace

SignalFromWav wavToSignal(SignalKind kind, std::span<const std::uint8_t> wav, const SignalRate& rate) {
  // mem and io live on this stack frame while libsndfile holds pointers to mem; that works because
  // soundToSignal closes the handle before it returns.
  Memory mem{wav, 0};
  SF_VIRTUAL_IO io{memLength, memSeek, memRead, memWrite, memTell};
  SF_INFO info{};
  SNDFILE* f = sf_open_virtual(&io, SFM_READ, &info, &mem);
  return soundToSignal(kind, f, info, rate);
}

SignalFromWav wavToSignal(SignalKind kind, const std::filesystem::path& wav, const SignalRate& rate) {
  SF_INFO info{};
  // A failed open is not tested here: soundToSignal turns the null handle into the error message.
  SNDFILE* f = sf_open(wav.c_str(), SFM_READ, &info);
  return soundToSignal(kind, f, info, rate);
}

}  // namespace fileconv
