// The recorded corpus the default basis is cut from: read sentences of one male speaker, each a
// 16 kHz WAV file with its phone labels (end time and phone per line, "pau" a pause) and its
// text ("+" before a stressed vowel). Speech is read resampled to the basis rate.
#pragma once

#include <filesystem>
#include <map>
#include <memory>
#include <string>
#include <vector>

namespace basisgen {

inline constexpr double kBasisRateHz = 10000;

struct LabelledPhone {
  double startSeconds = 0;
  double endSeconds = 0;
  std::string label;  // the corpus's phone name: "aa", "ss", "pau", ...
  double seconds() const { return endSeconds - startSeconds; }
};

struct Utterance {
  std::string id;  // "ru_0001"
  std::vector<LabelledPhone> phones;
  std::string text;  // UTF-8, as the corpus writes it
};

// Every utterance that has both a label file and a text, in id order. Empty when the folder is
// not a corpus.
std::vector<Utterance> readCorpus(const std::filesystem::path& folder);

// The largest peak of any recording (read as it is, without resampling), on the 16-bit scale:
// the input level puts it at full scale, as a person sets the level for the loudest syllable.
double loudestSample(const std::filesystem::path& folder, const std::vector<Utterance>& corpus);

// The utterance's recording at 10,000 samples/s on the 16-bit scale (full scale 32,768); empty
// when it cannot be read. The last few read are kept, so work that goes sentence by sentence reads each once.
class Recordings {
 public:
  // The recordings are `folder`/`subfolder`/ID.wav (the corpus keeps them in "wav").
  explicit Recordings(std::filesystem::path folder, std::filesystem::path subfolder = "wav")
      : folder_(std::move(folder) / std::move(subfolder)) {}
  std::shared_ptr<const std::vector<double>> speech(const std::string& id);

 private:
  std::filesystem::path folder_;
  std::map<std::string, std::shared_ptr<const std::vector<double>>> cache_;
};

// Resamples mono float samples (any rate) to 10,000 samples/s with the resampling library at
// quality 8 of 10 (far past what 8-bit samples can hold); the output is aligned with the input (the filter's delay
// taken out).
std::vector<double> resampleTo10k(const std::vector<float>& x, int rateHz);

}  // namespace basisgen
