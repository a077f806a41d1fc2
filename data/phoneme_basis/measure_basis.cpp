// The figures of a basis for docs/speech.md, with the same estimators as the tests:
//   measure_basis <basis folder> <corpus folder> <basis report> [<folder for WAVs>]
// Vowel formants and levels held at P 60, 90 and 118, с against ш, м's hum, the largest sum of
// any held phoneme, and for five corpus sentences no period was cut from the mel-cepstral
// distance between the recording and the same text spoken through the text conversion and this
// basis. With a WAV folder, the held vowels (P 90) and the five sentence pairs are written there
// at 10,000 samples/s, for listening or a second analysis program.
#include <sndfile.h>

#include <algorithm>
#include <cmath>
#include <cstdio>
#include <fstream>
#include <set>
#include <sstream>
#include <string>
#include <vector>

#include "common/analysis/formants.h"
#include "common/analysis/held_phoneme.h"
#include "common/analysis/mel_cepstrum.h"
#include "common/analysis/spectral.h"
#include "data/phoneme_basis/basis_names.h"
#include "data/phoneme_basis/basis_speech.h"
#include "data/phoneme_basis/corpus.h"
#include "pc/cp866.h"

namespace {

using pc::operator""_cp866;
constexpr double kRate = 10000;

std::vector<double> held(const basisgen::BasisFiles& b, const std::string& name, int P, std::size_t samples = 3000) {
  speech::AssemblyState state;
  auto x = basisgen::assemble(b, basisgen::heldDescription(b.phoneme(name), P, samples), state);
  x.resize(std::min(x.size(), samples));
  return x;
}

void writeWav(const std::string& file, const std::vector<double>& x, double fullScale) {
  SF_INFO info{};
  info.samplerate = static_cast<int>(kRate);
  info.channels = 1;
  info.format = SF_FORMAT_WAV | SF_FORMAT_PCM_16;
  SNDFILE* f = sf_open(file.c_str(), SFM_WRITE, &info);
  if (!f) return;
  std::vector<float> y(x.size());
  for (std::size_t i = 0; i < x.size(); ++i) y[i] = static_cast<float>(x[i] / fullScale);
  sf_writef_float(f, y.data(), static_cast<sf_count_t>(y.size()));
  sf_close(f);
}

// The stretch from the first to the last 10 ms frame whose level is within 40 dB of the loudest.
std::vector<double> trimmed(const std::vector<double>& x) {
  constexpr std::size_t kFrame = 100;
  double loudest = 1e-9;
  std::vector<double> level;
  for (std::size_t i = 0; i + kFrame <= x.size(); i += kFrame) {
    double e = 0;
    for (std::size_t k = i; k < i + kFrame; ++k) e += x[k] * x[k];
    level.push_back(e);
    loudest = std::max(loudest, e);
  }
  std::size_t first = 0, last = level.size();
  while (first < last && level[first] < loudest * 1e-4) ++first;
  while (last > first && level[last - 1] < loudest * 1e-4) --last;
  return {x.begin() + static_cast<std::ptrdiff_t>(first * kFrame),
          x.begin() + static_cast<std::ptrdiff_t>(last * kFrame)};
}

}  // namespace

int main(int argc, char** argv) {
  if (argc != 4 && argc != 5) {
    std::fprintf(stderr, "usage: measure_basis <basis folder> <corpus folder> <basis report> [<wav folder>]\n");
    return 2;
  }
  const auto basis = basisgen::readBasisFiles(argv[1]);
  const std::filesystem::path corpusFolder = argv[2];
  const std::string wavs = argc == 5 ? argv[4] : "";

  struct Vowel {
    std::string name;
    double f1, f2;
  };
  const std::vector<Vowel> vowels = {{"А"_cp866.str(), 700, 1080}, {"О"_cp866.str(), 535, 780},
                                     {"У"_cp866.str(), 300, 625},  {"Э"_cp866.str(), 440, 1800},
                                     {"И"_cp866.str(), 240, 2250}, {"Ы"_cp866.str(), 300, 1480}};
  std::printf("| vowel | target F1/F2 | P 60 | P 90 | P 118 | RMS dBFS (60/90/118) |\n|---|---|---|---|---|---|\n");
  double e1 = 0, e2 = 0, worst = 0;
  for (const Vowel& v : vowels) {
    std::printf("| %s | %.0f/%.0f |", pc::cp866ToUtf8(v.name).c_str(), v.f1, v.f2);
    std::string levels;
    for (int P : {60, 90, 118}) {
      const auto x = held(basis, v.name, P);
      const auto m = analysis::medianFormants(x, kRate);
      const double d1 = m.f1Hz / v.f1 - 1, d2 = m.f2Hz / v.f2 - 1;
      e1 += std::abs(d1) / 18;
      e2 += std::abs(d2) / 18;
      worst = std::max({worst, std::abs(d1), std::abs(d2)});
      std::printf(" %.0f/%.0f (%+.1f/%+.1f %%) |", m.f1Hz, m.f2Hz, 100 * d1, 100 * d2);
      char level[16];
      std::snprintf(level, sizeof level, "%s%.1f", levels.empty() ? "" : " / ", analysis::rmsDbfs(x));
      levels += level;
      if (P == 90 && !wavs.empty()) writeWav(wavs + "/vowel-" + pc::cp866ToUtf8(v.name) + ".wav", x, 128);
    }
    std::printf(" %s |\n", levels.c_str());
  }
  std::printf("\nMean F1 error %.1f %%, mean F2 error %.1f %%, worst %.1f %%.\n", 100 * e1, 100 * e2, 100 * worst);

  const auto s = held(basis, "С"_cp866.str(), 100), sh = held(basis, "Ш"_cp866.str(), 100),
             m = held(basis, "М"_cp866.str(), 100);
  std::printf("с centre of gravity %.0f Hz, ш %.0f Hz; м F1 %.0f Hz, 0-1 kHz %.1f dB above 1-2.5 kHz.\n",
              analysis::centreOfGravityHz(s, kRate), analysis::centreOfGravityHz(sh, kRate),
              analysis::medianFormants(m, kRate).f1Hz,
              analysis::bandLevelDb(m, kRate, 0, 1000) - analysis::bandLevelDb(m, kRate, 1000, 2500));
  int peak = 0;
  for (int n = 0; n < basis.count; ++n) {
    std::array<std::int8_t, 128> p{};
    for (std::size_t i = 0; i < 128; ++i)
      p[i] = static_cast<std::int8_t>(basis.periods[static_cast<std::size_t>(n) * 128 + i]);
    peak = std::max(peak, analysis::worstHeldPeak(p));
  }
  std::printf("Largest sum of any of the %d periods held at any P 50..179: %d.\n\n", basis.count, peak);

  // Five sentences no period was cut from: the shortest ones whose text fits one description.
  std::set<std::string> cutFrom;
  {
    std::ifstream report(argv[3]);
    std::string line;
    while (std::getline(report, line))
      if (line.rfind("cut from:", 0) == 0) {
        std::istringstream ids(line.substr(9));
        std::string id;
        while (ids >> id) cutFrom.insert(id);
      }
  }
  auto corpus = basisgen::readCorpus(corpusFolder);
  std::erase_if(corpus, [&](const basisgen::Utterance& u) { return cutFrom.contains(u.id); });
  std::stable_sort(corpus.begin(), corpus.end(),
                   [](const auto& a, const auto& b) { return a.text.size() < b.text.size(); });
  const auto lexicon = basisgen::readStressLexicon(corpusFolder / "dict" / "msu_ru_nsh_dict.scm");
  basisgen::Recordings recordings(corpusFolder);
  std::printf(
      "| sentence | text | spoken vs recorded (dB) | another recording vs recorded (dB) |\n|---|---|---|---|\n");
  struct Row {
    std::string id, text;
    double distance;
    std::vector<double> recorded;
  };
  std::vector<Row> rows;
  double sum = 0;
  int count = 0;
  speech::AssemblyState state;
  for (const auto& u : corpus) {
    if (count == 5) break;
    if (u.text.size() < 40) continue;  // a sentence, not a word or two
    const auto spoken =
        trimmed(basisgen::assemble(basis, basisgen::describeLine(basis, basisgen::typedLine(u.text, lexicon)), state));
    const auto recorded = trimmed(*recordings.speech(u.id));
    if (spoken.empty() || recorded.empty()) continue;
    const double d =
        analysis::melCepstralDistanceDb(analysis::melCepstra(recorded, kRate), analysis::melCepstra(spoken, kRate));
    rows.push_back({u.id, u.text, d, recorded});
    if (!wavs.empty()) {
      writeWav(wavs + "/" + u.id + "-recorded.wav", recorded, 32768);
      writeWav(wavs + "/" + u.id + "-spoken.wav", spoken, 128);
    }
    sum += d;
    ++count;
  }
  // For scale: the distance of each recording from the next one's (other words, same speaker).
  double baseline = 0;
  for (std::size_t i = 0; i < rows.size(); ++i) {
    const auto& other = rows[(i + 1) % rows.size()].recorded;
    const double b = analysis::melCepstralDistanceDb(analysis::melCepstra(rows[i].recorded, kRate),
                                                     analysis::melCepstra(other, kRate));
    baseline += b / static_cast<double>(rows.size());
    std::printf("| %s | %s | %.2f | %.2f |\n", rows[i].id.c_str(), rows[i].text.c_str(), rows[i].distance, b);
  }
  std::printf("\nMean over the %d sentences: %.2f dB (another recording: %.2f dB).\n", count, count ? sum / count : 0.0,
              baseline);
  return 0;
}
