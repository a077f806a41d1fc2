/*
 * Loads a corpus folder in two stages. readCorpus joins prompts and label files by utterance id
 * and holds no audio; loudestSample and Recordings later open the WAV files by those ids.
 * Recordings brings each one to 10,000 samples/s through resampleTo10k and caches the result. A
 * recording that cannot be opened is no error here: the peak search skips it and speech returns an
 * empty vector.
 */
#include "data/phoneme_basis/corpus.h"

#include <sndfile.h>
#include <speex/speex_resampler.h>

#include <algorithm>
#include <cmath>
#include <fstream>
#include <sstream>

namespace basisgen {

namespace {

// A label line gives only the end time, so each phone starts where the last accepted one ended,
// the first at 0. Ends of 0.12 and 0.20 make the second phone 0.12 to 0.20. Lines that do not
// parse are skipped and leave the running time alone.
std::vector<LabelledPhone> readLabels(const std::filesystem::path& file) {
  std::ifstream in(file);
  std::vector<LabelledPhone> phones;
  std::string line;
  bool header = true;  // the labels follow a line "#"
  double previousEnd = 0;
  while (std::getline(in, line)) {
    if (header) {
      if (line.rfind('#', 0) == 0) header = false;
      continue;
    }
    std::istringstream fields(line);
    double end = 0;
    std::string colour, label;
    if (!(fields >> end >> colour >> label)) continue;
    phones.push_back({previousEnd, end, label});
    previousEnd = end;
  }
  return phones;
}

// Lines ( ru_0001 "text" ) of the corpus's prompt list.
std::map<std::string, std::string> readTexts(const std::filesystem::path& file) {
  std::ifstream in(file);
  std::map<std::string, std::string> texts;
  std::string line;
  while (std::getline(in, line)) {
    // The outermost quotes delimit the text, so quotes inside it survive; a line with a single
    // quote has open equal to close and is skipped.
    const auto open = line.find('"'), close = line.rfind('"');
    if (open == std::string::npos || close <= open) continue;
    std::istringstream head(line.substr(0, open));
    std::string bracket, id;
    // The bracket is read as a field of its own, so a blank must separate it from the id.
    if (!(head >> bracket >> id)) continue;
    texts[id] = line.substr(open + 1, close - open - 1);
  }
  return texts;
}

}  // namespace

std::vector<Utterance> readCorpus(const std::filesystem::path& folder) {
  std::vector<Utterance> corpus;
  const auto texts = readTexts(folder / "etc" / "txt.done.data");
  for (const auto& [id, text] : texts) {
    const auto lab = folder / "lab" / (id + ".lab");
    if (!std::filesystem::exists(lab)) continue;
    Utterance u{id, readLabels(lab), text};
    if (!u.phones.empty()) corpus.push_back(std::move(u));
  }
  return corpus;
}

double loudestSample(const std::filesystem::path& folder, const std::vector<Utterance>& corpus) {
  // Starting at 1 keeps the result above zero for silent or unreadable recordings, since
  // corpusBasis divides by it.
  double peak = 1;
  std::vector<float> block(65536);
  for (const Utterance& u : corpus) {
    SF_INFO info{};
    SNDFILE* f = sf_open((folder / "wav" / (u.id + ".wav")).c_str(), SFM_READ, &info);
    if (!f) continue;
    sf_count_t n = 0;
    // This call counts single samples, not frames, so every channel takes part in the peak. A
    // float sample of 0.5 counts as 16,384.
    while ((n = sf_read_float(f, block.data(), static_cast<sf_count_t>(block.size()))) > 0)
      for (sf_count_t i = 0; i < n; ++i)
        peak = std::max(peak, std::abs(static_cast<double>(block[static_cast<std::size_t>(i)]) * 32768.0));
    sf_close(f);
  }
  return peak;
}

constexpr int kResamplerQuality = 8;

std::vector<double> resampleTo10k(const std::vector<float>& x, int rateHz) {
  int error = 0;
  SpeexResamplerState* r = speex_resampler_init(1, static_cast<spx_uint32_t>(rateHz), 10000, kResamplerQuality, &error);
  if (!r) return {};
  const int latency = speex_resampler_get_input_latency(r);
  // Feed the signal and then the filter's delay worth of zeros, so the output is complete.
  std::vector<float> in(x);
  in.insert(in.end(), static_cast<std::size_t>(latency), 0.0f);
  std::vector<float> out(in.size() * 10000 / static_cast<std::size_t>(rateHz) + 16);
  spx_uint32_t inLength = static_cast<spx_uint32_t>(in.size()), outLength = static_cast<spx_uint32_t>(out.size());
  // The call overwrites both lengths with what it consumed and produced, hence the resize below.
  speex_resampler_process_float(r, 0, in.data(), &inLength, out.data(), &outLength);
  speex_resampler_destroy(r);
  out.resize(outLength);
  // The latency is in input samples and is converted to output samples here: 64 at 16,000 Hz would
  // skip 40. Without the skip the speech would lie later than its labels.
  const std::size_t skip = static_cast<std::size_t>(latency) * 10000 / static_cast<std::size_t>(rateHz);
  const std::size_t wanted = x.size() * 10000 / static_cast<std::size_t>(rateHz);
  std::vector<double> y;
  y.reserve(wanted);
  for (std::size_t i = skip; i < out.size() && y.size() < wanted; ++i) y.push_back(out[i]);
  return y;
}

std::shared_ptr<const std::vector<double>> Recordings::speech(const std::string& id) {
  auto found = cache_.find(id);
  // Clearing drops only the cache's own references; a caller still holding a recording keeps it
  // alive through the shared pointer.
  if (found != cache_.end()) return found->second;
  // A sentence is some 8 s: 16 of them keep the memory to a few megabytes.
  if (cache_.size() >= 16) cache_.clear();
  std::vector<double> result;
  SF_INFO info{};
  SNDFILE* f = sf_open((folder_ / (id + ".wav")).c_str(), SFM_READ, &info);
  if (f) {
    std::vector<float> all(static_cast<std::size_t>(info.frames) * static_cast<std::size_t>(info.channels));
    sf_readf_float(f, all.data(), info.frames);
    sf_close(f);
    std::vector<float> mono(static_cast<std::size_t>(info.frames));
    // Frames are interleaved, so stepping by the channel count takes the first channel alone.
    for (std::size_t i = 0; i < mono.size(); ++i) mono[i] = all[i * static_cast<std::size_t>(info.channels)] * 32768.0f;
    result = resampleTo10k(mono, info.samplerate);
  }
  // A failed read is cached as an empty vector too, so it is not tried again until the cache is
  // cleared.
  return cache_.emplace(id, std::make_shared<const std::vector<double>>(std::move(result))).first->second;
}

}  // namespace basisgen
