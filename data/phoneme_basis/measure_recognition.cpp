// The recogniser's figures of a basis for docs/speech.md:
//   measure_recognition <basis folder> <corpus folder> <recogniser model> <common words> [<wav folder>]
// Per class and overall: the held-out sentences' speech frames recognised in the natural
// recording at 8 bits and 10 kHz and in the basis speaking the same text, what the basis's frames
// were mostly heard as, the spoken sentences' length against the recordings, and the F1/F2 steps
// at the vowels' joins in the common words and the held-out sentences. With a WAV
// folder, the first held-out sentence is written there as recorded (8-bit capture) and spoken.
#include <sndfile.h>

#include <algorithm>
#include <cstdio>
#include <string>
#include <vector>

#include "common/analysis/phone_recogniser.h"
#include "data/phoneme_basis/corpus_basis.h"
#include "data/phoneme_basis/joins.h"
#include "data/phoneme_basis/recognition.h"
#include "data/phoneme_basis/sentence_sets.h"

namespace {

void writeWav(const std::string& file, const std::vector<double>& x8) {
  SF_INFO info{};
  info.samplerate = 10000;
  info.channels = 1;
  info.format = SF_FORMAT_WAV | SF_FORMAT_PCM_16;
  SNDFILE* f = sf_open(file.c_str(), SFM_WRITE, &info);
  if (!f) return;
  std::vector<float> y(x8.size());
  for (std::size_t i = 0; i < x8.size(); ++i) y[i] = static_cast<float>(x8[i] / 128);
  sf_writef_float(f, y.data(), static_cast<sf_count_t>(y.size()));
  sf_close(f);
}

std::string heardAs(const analysis::RecognitionTally& t, int k) {
  std::vector<std::pair<std::size_t, int>> others;
  for (int j = 0; j < analysis::kPhoneClasses; ++j)
    if (j != k) others.emplace_back(t.heardAs[static_cast<std::size_t>(k)][static_cast<std::size_t>(j)], j);
  std::sort(others.rbegin(), others.rend());
  const double n = static_cast<double>(std::max<std::size_t>(1, t.frames(k)));
  std::string s;
  for (std::size_t i = 0; i < 3 && i < others.size(); ++i) {
    char part[64];
    std::snprintf(part, sizeof part, "%s%s %.0f %%", i ? ", " : "",
                  std::string(analysis::phoneClassName(others[i].second)).c_str(),
                  100.0 * static_cast<double>(others[i].first) / n);
    s += part;
  }
  return s;
}

}  // namespace

int main(int argc, char** argv) {
  if (argc != 5 && argc != 6) {
    std::fprintf(
        stderr,
        "usage: measure_recognition <basis folder> <corpus folder> <recogniser model> <common words> [<wav folder>]\n");
    return 2;
  }
  const auto basis = basisgen::readBasisFiles(argv[1]);
  basisgen::MeasuredCorpus corpus(argv[2]);
  const auto recogniser = analysis::PhoneRecogniser::read(argv[3]);
  if (!recogniser || corpus.utterances.empty()) {
    std::fprintf(stderr, "measure_recognition: no recogniser model at %s or no corpus at %s\n", argv[3], argv[2]);
    return 1;
  }
  const auto m = basisgen::measureHeldOut(*recogniser, basis, corpus);
  std::printf(
      "| class | frames | natural 8-bit | basis | basis / natural | basis mostly heard as |\n|---|---|---|---|---|---|\n");
  for (int k = 0; k < analysis::kPhoneClasses; ++k) {
    const double n = m.natural.rate(k), b = m.spoken.rate(k);
    std::printf("| %s | %zu | %.1f %% | %.1f %% | %.2f | %s |\n", std::string(analysis::phoneClassName(k)).c_str(),
                m.natural.frames(k), 100 * n, 100 * b, n > 0 ? b / n : 0.0, heardAs(m.spoken, k).c_str());
  }
  const double n = m.natural.speechRate(), b = m.spoken.speechRate();
  std::printf("| speech frames | | %.1f %% | %.1f %% | %.2f | |\n\n", 100 * n, 100 * b, n > 0 ? b / n : 0.0);
  double lo = 1e9, hi = 0;
  for (const auto& s : m.sentences) {
    const double r = s.spokenSeconds / s.recordedSeconds;
    lo = std::min(lo, r);
    hi = std::max(hi, r);
  }
  std::printf("%zu held-out sentences; spoken / recorded length %.2f on average (%.2f .. %.2f).\n", m.sentences.size(),
              m.meanDurationRatio(), lo, hi);
  std::vector<std::string> lines = basisgen::readTypedLines(argv[4]);
  for (const auto& s : m.sentences)
    for (const auto& line : basisgen::typedLines(basis, *corpus.find(s.id), corpus.lexicon)) lines.push_back(line);
  const auto joins = basisgen::joinSteps(basis, lines);
  std::printf(
      "Vowel joins in the common words and the held-out sentences: %zu; median F2 step %.0f Hz, F1 step %.0f Hz.\n",
      joins.f2StepsHz.size(), joins.medianF2StepHz(), joins.medianF1StepHz());
  if (argc == 6 && !m.sentences.empty()) {
    const basisgen::Utterance* u = corpus.find(m.sentences.front().id);
    speech::AssemblyState state;
    writeWav(std::string(argv[5]) + "/" + u->id + "-recorded.wav",
             basisgen::captured8(*corpus.recordings.speech(u->id), corpus.captureGain));
    writeWav(std::string(argv[5]) + "/" + u->id + "-spoken.wav",
             basisgen::speakSentence(basis, *u, corpus.lexicon, state).samples);
  }
  return 0;
}
