// A basis from one's own voice, tried on real speech: the corpus's reserved sentences (never cut
// from, trained on nor held out) taken as a user's takes with their labels ignored, and
// espeak-ng's Russian voice as another speaker.
#include <gtest/gtest.h>
#include <sndfile.h>

#include <algorithm>
#include <cmath>
#include <cstdlib>
#include <functional>
#include <unistd.h>
#include <filesystem>
#include <fstream>
#include <iterator>

#include "common/analysis/formants.h"
#include "common/analysis/held_phoneme.h"
#include "common/speech/names.h"
#include "data/phoneme_basis/basis_names.h"
#include "data/phoneme_basis/phone_map.h"
#include "data/phoneme_basis/recognition.h"
#include "data/phoneme_basis/sentence_sets.h"
#include "pc/cp866.h"
#include "tools/voicebasis/agreement.h"
#include "tools/voicebasis/make_voice_basis.h"
#include "tools/voicebasis/prompt_choice.h"
#include "tools/voicebasis/spoken_prompt.h"

namespace fs = std::filesystem;

namespace {

const fs::path kCorpus = PHONEME_CORPUS_DIR;
const fs::path kDefault = DEFAULT_DATA_DIR;

// Every test here starts with this check and skips without the recordings or the default basis, so
// a machine that lacks them reports skips, not failures.
bool haveCorpus() { return fs::exists(kCorpus / "wav") && fs::exists(kDefault / "basis-notice.txt"); }

// The process id keeps test programs running at the same time apart. Within one process the same
// name gives the same path, emptied again, so a second call with that name destroys what the first
// caller still has there.
fs::path freshFolder(const std::string& name) {
  fs::path dir = fs::temp_directory_path() / ("voicebasis-test-" + std::to_string(::getpid()) + "-" + name);
  fs::remove_all(dir);
  fs::create_directories(dir);
  return dir;
}

// The position in the result is the phoneme's number in the default basis. Padding spaces are cut
// from the end so that the names compare equal to unpadded ones.
std::vector<std::string> defaultNames() {
  const auto basis = basisgen::readBasisFiles(kDefault);
  std::vector<std::string> names;
  for (int n = 0; n < basis.count; ++n) {
    std::string s = speech::shownName(basis.names, n);
    while (!s.empty() && s.back() == ' ') s.pop_back();
    names.push_back(s);
  }
  return names;
}

const basisgen::Utterance& corpusSentence(const std::string& id) {
  // The corpus is read on the first call and kept until the program ends, so the returned
  // reference stays valid. The id has to be one the corpus holds, as the search result is
  // dereferenced directly.
  static const auto all = basisgen::readCorpus(kCorpus);
  return *std::find_if(all.begin(), all.end(), [&](const basisgen::Utterance& u) { return u.id == id; });
}

// The reserved recordings as takes, the basis made from them, and the basis the same cut makes
// with the corpus's own labels: made once for all the tests here.
struct ReservedRun {
  // Both folders share one parent, where the recogniser check later puts its label-cut folder as
  // well.
  fs::path takes, output;
  voice::MadeBasis made;
  // The reference: the same takes cut at the corpus's own phone boundaries instead of at those the
  // alignment finds.
  basisgen::BasisImage labelCut;
};

const ReservedRun& reservedRun() {
  // The work is done in the initialiser of a static, so it runs on the first call and later
  // callers get the same result. A failure in makeVoiceBasis is kept in made.error, which a test
  // has to check before it uses the rest.
  static const ReservedRun run = [] {
    ReservedRun r;
    const fs::path dir = freshFolder("reserved");
    r.takes = dir / "takes";
    r.output = dir / "basis";
    fs::create_directories(r.takes);
    std::vector<voice::AlignedTake> truth;
    for (const voice::Prompt& p : voice::prompts()) {
      // A take is found by its prompt's name, not by the corpus id, so the copy is renamed. The
      // labels go into truth under that same name, which ties each recording to its phones.
      fs::copy_file(kCorpus / "wav" / (p.source + ".wav"), r.takes / (p.name + ".wav"));
      truth.push_back({p.name, p.text, corpusSentence(p.source).phones});
    }
    r.made = voice::makeVoiceBasis(voice::prompts(), {r.takes, kDefault, r.output, false});
    voice::VoiceBasisReport report;
    r.labelCut = voice::cutVoiceBasis(r.takes, truth, basisgen::readBasisFiles(kDefault), report);
    return r;
  }();
  return run;
}

struct Formants {
  double f1Hz, f2Hz;
};

// A vowel's period held at P 90, as the driver says it, measured.
Formants heldVowel(const std::uint8_t* period) {
  basisgen::Period p;
  // The basis stores samples as raw bytes that stand for signed values: 255 becomes -1 and 128
  // becomes -128. The pointer has to have a whole period of bytes behind it.
  for (std::size_t k = 0; k < p.size(); ++k) p[k] = static_cast<std::int8_t>(period[k]);
  const auto held = analysis::heldPhoneme(p, 90, 0, 3000);
  const auto m = analysis::medianFormants(std::vector<double>(held.begin(), held.end()), basisgen::kBasisRateHz);
  return {m.f1Hz, m.f2Hz};
}

}  // namespace

// The choice is made anew from the corpus and compared with the committed prompts character by
// character, so a change to the reserved sentences, the default names or the choosing needs a new
// prompts file. The prompts built into the program are then checked for their number, the length
// of each spoken line and how often the sounds occur.
TEST(VoiceBasisPrompts, AreTheReservedSentencesChosenForTheirSounds) {
  if (!haveCorpus()) GTEST_SKIP() << "the recorded corpus is not installed";
  const auto chosen = voice::choosePrompts(kCorpus, basisgen::reservedSentences(), defaultNames());
  std::ifstream committed(PROMPTS_FILE);
  const std::string text{std::istreambuf_iterator<char>(committed), std::istreambuf_iterator<char>()};
  EXPECT_EQ(voice::promptsFileText(chosen), text) << "prompts.txt is what choosePrompts gives";
  ASSERT_GE(voice::prompts().size(), 30u);
  ASSERT_LE(voice::prompts().size(), 50u);

  std::vector<std::string> lines;
  const auto basis = basisgen::readBasisFiles(kDefault);
  for (const voice::Prompt& p : voice::prompts()) {
    for (const std::string& line : p.lines) {
      // Each line is spoken in one go: it fits the speech buffer (65,024 samples) with room.
      const auto spoken = voice::speakPrompt(basis, {line}, 0);
      // The limit leaves 5,024 of the 65,024 samples free. Every line is also kept in CP866, the
      // form in which the sounds are counted below.
      EXPECT_LT(spoken.samples.size(), 60000u) << p.name << ": " << pc::cp866ToUtf8(line);
      lines.push_back(line);
    }
  }
  // Every single sound but the rarest is said three times or more.
  const auto counts = basisgen::nameCounts(lines);
  std::vector<std::string> few;
  // A unit that is never said has no entry in counts, so contains is asked before at, which would
  // throw. The last unit name is left out of the count.
  for (const std::string& unit : basisgen::unitNames())
    if (unit != basisgen::unitNames().back() && (!counts.contains(unit) || counts.at(unit) < 3))
      few.push_back(pc::cp866ToUtf8(unit));
  // The literals here are UTF-8 and the counts are keyed in CP866, hence the conversion. Unlike
  // the other units, of which eight may fall short, each of these vowels has to reach three.
  for (const char* vowel : {"А", "О", "У", "И", "Э", "Ы", "Е"})
    EXPECT_GE(counts.contains(pc::utf8ToCp866(vowel)) ? counts.at(pc::utf8ToCp866(vowel)) : 0, 3) << vowel;
  EXPECT_LE(few.size(), 8u) << testing::PrintToString(few);
}

// The reserved recordings made into a basis once (some seconds): the alignment's boundaries,
// the cut's numbering and report, its vowels and what the recogniser hears, against the same cut
// made with the corpus's own labels.
TEST(VoiceBasisOnTheReservedSentences, AlignsCutsAndSoundsLikeTheLabelCutBasis) {
  if (!haveCorpus()) GTEST_SKIP() << "the recorded corpus is not installed";
  const ReservedRun& run = reservedRun();
  ASSERT_TRUE(run.made.error.empty()) << run.made.error;
  // The takes are matched to the prompts by index below, so the two lists have to be equally long.
  ASSERT_EQ(run.made.takes.size(), voice::prompts().size());

  {
    SCOPED_TRACE("the alignment");
    std::vector<double> errors;
    for (std::size_t i = 0; i < run.made.takes.size(); ++i) {
      const auto e = voice::boundaryErrors(run.made.takes[i].phones, corpusSentence(voice::prompts()[i].source).phones);
      errors.insert(errors.end(), e.begin(), e.end());
    }
    // With more than 1,000 boundaries a single one moves the share by less than 0.1 of a
    // percentage point.
    ASSERT_GT(errors.size(), 1000u);
    const double within =
        static_cast<double>(std::count_if(errors.begin(), errors.end(), [](double e) { return e <= 0.02; })) /
        static_cast<double>(errors.size());
    // Measured 81 % (83..85 % on the training sentences its settings were chosen on).
    RecordProperty("boundaries within 20 ms", std::to_string(within));
    EXPECT_GE(within, 0.80) << "boundaries within 20 ms of the corpus's labels";
  }

  // The basis is read back from the files that were written, so the checks below cover the writing
  // and reading too.
  const auto made = basisgen::readBasisFiles(run.output), def = basisgen::readBasisFiles(kDefault);
  {
    SCOPED_TRACE("the numbers and the report");
    // Programs address a sound by its number, so the whole name table has to match the default
    // one, not just its size.
    EXPECT_EQ(made.names, def.names) << "every name keeps its number";
    EXPECT_EQ(made.count, def.count);
    EXPECT_GE(run.made.report.fromTakes(), def.count * 3 / 4) << "most names come from the takes";
    for (std::size_t n = 0; n < run.made.report.names.size(); ++n) {
      // An empty take marks a name that no recording supplied. Only those are compared, byte for
      // byte, with the default voice.
      if (!run.made.report.names[n].take.empty()) continue;
      const auto at = static_cast<std::ptrdiff_t>(n * basisgen::kPeriodBytes);
      EXPECT_TRUE(std::equal(made.periods.begin() + at, made.periods.begin() + at + 128, def.periods.begin() + at))
          << "a name no take gives keeps the default voice: " << n;
    }
    // Both phrases are looked for, so the run has to produce at least one name that kept the
    // default voice and one that is traced to a place in a take.
    const std::string text = voice::reportText(run.made);
    EXPECT_NE(text.find("default voice kept"), std::string::npos);
    EXPECT_NE(text.find(".wav at "), std::string::npos);
  }

  {
    SCOPED_TRACE("the vowels");
    double sum = 0;
    int count = 0;
    std::string figures;
    for (const char* vowel : {"А", "О", "У", "И", "Э", "Ы", "Е"}) {
      // The number is looked up in the made basis and used for the label-cut one too, which works
      // because both keep the default numbering.
      const auto n = static_cast<std::size_t>(made.phoneme(pc::utf8ToCp866(vowel)));
      const Formants a = heldVowel(&made.periods[n * 128]), b = heldVowel(&run.labelCut.periods[n * 128]);
      // The difference is relative to the label-cut vowel: 550 Hz against 500 Hz gives 0.1. A
      // single vowel may be off by 0.25, while the mean over all 14 figures has to stay within
      // 0.10.
      const double e1 = std::abs(a.f1Hz / b.f1Hz - 1), e2 = std::abs(a.f2Hz / b.f2Hz - 1);
      // Measured: within 10 % but for Э (13 %) and У (21 %), one token chosen among few.
      EXPECT_LE(std::max(e1, e2), 0.25) << vowel << " " << a.f1Hz << "/" << a.f2Hz << " against " << b.f1Hz << "/"
                                        << b.f2Hz;
      sum += e1 + e2;
      count += 2;
      figures += std::string(vowel) + " " + std::to_string(static_cast<int>(std::lround(100 * e1))) + "/" +
                 std::to_string(static_cast<int>(std::lround(100 * e2))) + " %; ";
    }
    RecordProperty("vowels", figures);
    EXPECT_LE(sum / count, 0.10) << "the mean formant difference: " << figures;
  }

  {
    SCOPED_TRACE("the recogniser on the held-out sentences");
    const auto recogniser = analysis::PhoneRecogniser::read(RECOGNISER_MODEL);
    ASSERT_TRUE(recogniser) << "the build trains it from the corpus";
    basisgen::MeasuredCorpus corpus(kCorpus);
    // The label-cut basis exists only in memory so far. It is written out and read back so that
    // both bases reach the recogniser by the same route.
    const fs::path labelCutFolder = run.output.parent_path() / "label-cut";
    fs::create_directories(labelCutFolder);
    // writeBasisFiles returns an error text, and an empty one means success.
    ASSERT_EQ(basisgen::writeBasisFiles(run.labelCut, labelCutFolder.string()), "");
    const double aligned = basisgen::measureHeldOut(*recogniser, made, corpus).spoken.speechRate();
    const double labelled =
        basisgen::measureHeldOut(*recogniser, basisgen::readBasisFiles(labelCutFolder), corpus).spoken.speechRate();
    RecordProperty("recognised", std::to_string(aligned) + " against " + std::to_string(labelled));
    // Both bases are measured with the same recogniser and the same sentences, so its own mistakes
    // weigh on both rates. The test bounds the difference in either direction and sets no level
    // that the rate itself must reach.
    EXPECT_NEAR(aligned, labelled, 0.05) << "speech frames recognised: aligned " << aligned << ", label-cut "
                                         << labelled;
  }
}

namespace {

// Meant for one-channel files that exist: the buffer has one float per frame, and the handle is
// used without a check.
std::vector<float> readWav(const fs::path& file, int& rate) {
  SF_INFO info{};
  SNDFILE* f = sf_open(file.c_str(), SFM_READ, &info);
  std::vector<float> x(static_cast<std::size_t>(info.frames));
  sf_readf_float(f, x.data(), info.frames);
  sf_close(f);
  rate = info.samplerate;
  return x;
}

void writeWav(const fs::path& file, const std::vector<float>& x, int rate) {
  SF_INFO info{};
  info.samplerate = rate;
  info.channels = 1;
  info.format = SF_FORMAT_WAV | SF_FORMAT_PCM_16;
  SNDFILE* f = sf_open(file.c_str(), SFM_WRITE, &info);
  sf_writef_float(f, x.data(), static_cast<sf_count_t>(x.size()));
  sf_close(f);
}

// Read in binary so that the comparison is exact. A file that cannot be opened gives an empty
// string, so a deleted basis file would not match the default one.
std::string fileBytes(const fs::path& file) {
  std::ifstream in(file, std::ios::binary);
  return {std::istreambuf_iterator<char>(in), std::istreambuf_iterator<char>()};
}

}  // namespace

// Each case spoils the take of a single prompt in one way and expects exactly one problem, under
// that prompt's name and with a telling phrase. The output folder already holds a basis file,
// which has to survive unchanged.
TEST(VoiceBasisBadTakes, EachIsNamedAndNoBasisIsWrittenOverTheOldOne) {
  if (!haveCorpus()) GTEST_SKIP() << "the recorded corpus is not installed";
  const voice::Prompt& prompt = voice::prompts()[0];
  int rate = 0;
  const std::vector<float> good = readWav(kCorpus / "wav" / (prompt.source + ".wav"), rate);
  // This read sets rate again, and the cases below write both recordings with it, so the two have
  // to share one rate.
  const std::vector<float> other = readWav(kCorpus / "wav" / (voice::prompts()[1].source + ".wav"), rate);
  auto scaled = [&](double k) {
    std::vector<float> x = good;
    // Clamping flattens the peaks as an overloaded microphone input would: at a factor of 30 a
    // sample of 0.1 becomes 3 and is cut to 1.
    for (float& v : x) v = static_cast<float>(std::clamp(v * k, -1.0, 1.0));
    return x;
  };
  // One row of the table: make puts the spoiled take at the path it is given, or nothing at all,
  // and says is a fragment that the problem's message has to contain.
  struct Case {
    const char* what;
    std::function<void(const fs::path&)> make;
    const char* says;
  };
  // Most cases start from a good recording, so that the one defect is what gets reported. The
  // low-rate case needs at least 20,000 samples, which last 5 seconds at 4,000 Hz.
  const std::vector<Case> cases = {
      {"missing", [](const fs::path&) {}, "missing"},
      {"not audio", [](const fs::path& f) { std::ofstream(f) << "not a sound"; }, "not a sound file"},
      {"silence", [&](const fs::path& f) { writeWav(f, std::vector<float>(good.size(), 0.0f), rate); }, "silence"},
      {"clipped", [&](const fs::path& f) { writeWav(f, scaled(30), rate); }, "clipped"},
      {"very quiet", [&](const fs::path& f) { writeWav(f, scaled(0.01), rate); }, "too quiet"},
      {"the wrong sentence", [&](const fs::path& f) { writeWav(f, other, rate); }, "does not sound like its sentence"},
      {"a rate too low",
       [&](const fs::path& f) { writeWav(f, std::vector<float>(good.begin(), good.begin() + 20000), 4000); },
       "too low"},
  };
  for (const Case& c : cases) {
    const fs::path dir = freshFolder("bad");
    fs::create_directories(dir / "takes");
    fs::create_directories(dir / "basis");
    // Only this file is put there. It has to stay as it was, and phonema.c7, absent from the
    // start, must not appear; together they show that nothing was written.
    fs::copy_file(kDefault / "BASREZ.C7", dir / "basis" / "BASREZ.C7");
    c.make(dir / "takes" / (prompt.name + ".wav"));
    const auto made = voice::makeVoiceBasis({prompt}, {dir / "takes", kDefault, dir / "basis", false});
    ASSERT_EQ(made.problems.size(), 1u) << c.what;
    EXPECT_EQ(made.problems[0].prompt, prompt.name) << c.what;
    EXPECT_NE(made.problems[0].message.find(c.says), std::string::npos) << c.what << ": " << made.problems[0].message;
    EXPECT_FALSE(made.error.empty()) << c.what;
    EXPECT_EQ(fileBytes(dir / "basis" / "BASREZ.C7"), fileBytes(kDefault / "BASREZ.C7"))
        << c.what << ": the old basis stays";
    EXPECT_FALSE(fs::exists(dir / "basis" / "phonema.c7")) << c.what;
    fs::remove_all(dir);
  }
}

// espeak-ng's Russian voice stands in for another speaker: a basis made from its renderings of
// the prompts has its vowels, as measured in those renderings.
TEST(VoiceBasisAnotherVoice, TakesTheVowelsOfTheVoiceItHears) {
  if (!haveCorpus()) GTEST_SKIP() << "the recorded corpus is not installed";
  if (std::system("espeak-ng --version > /dev/null 2>&1") != 0) GTEST_SKIP() << "espeak-ng is not installed";
  const fs::path dir = freshFolder("espeak");
  fs::create_directories(dir / "takes");
  for (const voice::Prompt& p : voice::prompts()) {
    std::string text = p.text;
    std::erase(text, '/');  // its own stresses
    const fs::path txt = dir / (p.name + ".txt");
    // The temporary stream closes at the end of this statement, so the text is on disk before
    // espeak-ng reads it.
    std::ofstream(txt) << text;
    const std::string command =
        "espeak-ng -v ru -f '" + txt.string() + "' -w '" + (dir / "takes" / (p.name + ".wav")).string() + "'";
    ASSERT_EQ(std::system(command.c_str()), 0) << command;
  }
  const auto made = voice::makeVoiceBasis(voice::prompts(), {dir / "takes", kDefault, dir / "basis", false});
  ASSERT_TRUE(made.error.empty()) << made.error << "\n" << voice::reportText(made);
  const auto basis = basisgen::readBasisFiles(dir / "basis");
  basisgen::Recordings takes(dir / "takes", "");
  int near = 0;
  double worst = 0;
  std::string figures;
  for (const char* vowel : {"А", "О", "У", "И", "Э", "Ы"}) {
    // The voice's own: the median formants of the middles of its stressed vowels.
    std::vector<double> f1, f2;
    // The phones come from the alignment, as this voice has no labels of its own; the reference
    // therefore rests on the same boundaries as the basis.
    for (const voice::AlignedTake& t : made.takes) {
      const auto x = takes.speech(t.name);
      for (const basisgen::LabelledPhone& p : t.phones) {
        const auto info = basisgen::phoneInfo(p.label);
        // The minimum of 0.06 s equals the 600 samples analysed below at 10,000 per second, so the
        // window stays inside the vowel.
        if (!info || !info->vowel() || !info->stressed || info->unitName() != pc::utf8ToCp866(vowel) ||
            p.seconds() < 0.06)
          continue;
        // A vowel from 1.20 to 1.30 s has its middle at sample 12,500 and is measured from 12,200
        // up to 12,800.
        const auto mid = static_cast<std::size_t>((p.startSeconds + p.endSeconds) / 2 * 10000);
        const auto m = analysis::medianFormants(std::span<const double>(*x).subspan(mid - 300, 600), 10000);
        if (m.frames > 0) f1.push_back(m.f1Hz), f2.push_back(m.f2Hz);
      }
    }
    // The medians below index into the lists, so an empty one has to stop the test here.
    ASSERT_FALSE(f1.empty()) << vowel;
    // Only the middle element is put in place, the upper one of two for an even count. F1 and F2
    // are ordered separately, so their medians may come from different vowels.
    std::nth_element(f1.begin(), f1.begin() + static_cast<std::ptrdiff_t>(f1.size() / 2), f1.end());
    std::nth_element(f2.begin(), f2.begin() + static_cast<std::ptrdiff_t>(f2.size() / 2), f2.end());
    const auto n = static_cast<std::size_t>(basis.phoneme(pc::utf8ToCp866(vowel)));
    const Formants b = heldVowel(&basis.periods[n * 128]);
    const double e = std::max(std::abs(b.f1Hz / f1[f1.size() / 2] - 1), std::abs(b.f2Hz / f2[f2.size() / 2] - 1));
    figures += std::string(vowel) + " " + std::to_string(static_cast<int>(b.f1Hz)) + "/" +
               std::to_string(static_cast<int>(b.f2Hz)) + " against " +
               std::to_string(static_cast<int>(f1[f1.size() / 2])) + "/" +
               std::to_string(static_cast<int>(f2[f2.size() / 2])) + "; ";
    // The comparison adds 1 or 0. Five of the six vowels have to come within 10 %, and the limit
    // on worst keeps the remaining one within 50 %.
    near += e <= 0.10;
    worst = std::max(worst, e);
  }
  // Measured: А О У И Ы within 6 %; Э 45 % off in F1 (one token chosen among few).
  RecordProperty("formants", figures);
  EXPECT_GE(near, 5) << "vowels within 10 % of the voice's own: " << figures;
  EXPECT_LE(worst, 0.5) << figures;
  fs::remove_all(dir);
}
