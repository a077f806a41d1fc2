// The basis files as the build writes them, and the synthetic fallback basis: names, flags,
// lengths and periods that phonbase loads and saves back unchanged.
#include <gtest/gtest.h>

#include <algorithm>
#include <cstdint>
#include <cstdlib>
#include <unistd.h>
#include <filesystem>
#include <fstream>
#include <iterator>
#include <string>
#include <vector>

#include "data/phoneme_basis/basis_image.h"
#include "data/phoneme_basis/formant_basis.h"
#include "pc/cp866.h"

namespace {

using namespace basisgen;
using pc::operator""_cp866;

// A file that cannot be opened gives an empty vector rather than an error, so a missing file shows
// up in the size and content checks of the callers.
std::vector<std::uint8_t> readFile(const std::filesystem::path& path) {
  std::ifstream in(path, std::ios::binary);
  return {std::istreambuf_iterator<char>(in), std::istreambuf_iterator<char>()};
}

// Each name is a four-byte record, a length byte and then three characters, so record 252 starts
// at byte 1008. Only records of length 3 can match, the lowest number wins, and -1 means no such
// name. The vector must hold all kPhonemes records, since nothing here checks its size.
int firstNamed(const std::vector<std::uint8_t>& names, std::string_view name3) {
  for (int n = 0; n < kPhonemes; ++n) {
    const auto at = static_cast<std::size_t>(n) * 4;
    if (names[at] == 3 && std::string(names.begin() + at + 1, names.begin() + at + 4) == name3) return n;
  }
  return -1;
}

TEST(BasisFiles, GeneratedFilesHoldTheUsedPartThePauseAndValidCodes) {
  const std::filesystem::path data = DEFAULT_DATA_DIR;
  const auto names = readFile(data / "phonema.c7");
  const auto lengths = readFile(data / "phonlen.c7");
  const auto periods = readFile(data / "BASREZ.C7");
  // These sizes are asserted, not just expected, because the loops below index both arrays
  // directly: four bytes for each of 256 names, one length code for each phoneme.
  ASSERT_EQ(names.size(), 1024u);
  ASSERT_EQ(lengths.size(), 256u);
  const int end = firstNamed(names, "***");
  // A missing end mark gives -1, which would turn into a huge size in the next check, and 0 would
  // mean a basis without a single period.
  ASSERT_GT(end, 0);
  // saveBasis writes the periods before the first "***": loading and saving give these bytes.
  EXPECT_EQ(periods.size(), static_cast<std::size_t>(end) * kPeriodBytes);
  EXPECT_EQ(firstNamed(names, "   "), kPausePhoneme);  // the pause is the only blank name
  EXPECT_EQ(firstNamed(names, "_2 "), 252);
  EXPECT_EQ(firstNamed(names, "_4 "), 253);
  for (int n = 0; n < kPhonemes; ++n) {
    EXPECT_EQ(names[static_cast<std::size_t>(n) * 4], 3) << n;
    EXPECT_LE(lengths[static_cast<std::size_t>(n)], 7) << n;
  }
  // Only the phonemes before the end mark have bytes in the periods file, so the loop stops there
  // and not at kPhonemes.
  for (int n = 0; n < end; ++n) {
    const auto* p = &periods[static_cast<std::size_t>(n) * kPeriodBytes];
    // The voiceless flag is the lowest bit of the first sample, so it is part of the sound data
    // itself.
    if (p[0] & 1) {  // a voiceless segment fills 64 samples
      for (std::size_t i = 64; i < kPeriodBytes; ++i) EXPECT_EQ(p[i], 0) << n << " " << i;
    }
  }
}

TEST(FormantBasis, SixVowelsAndANoiseSegmentThenTheEnd) {
  const BasisImage basis = formantBasis();
  // Each letter is one byte in CP866; two spaces are added below to fill the three-character name.
  const std::string expected[] = {"А"_cp866.str(), "О"_cp866.str(), "У"_cp866.str(), "И"_cp866.str(),
                                  "Э"_cp866.str(), "Ы"_cp866.str(), "С"_cp866.str()};
  for (int n = 0; n < 7; ++n) {
    SCOPED_TRACE(n);
    EXPECT_EQ(nameOf(basis, n), expected[n] + "  ");
    const auto* p = &basis.periods[static_cast<std::size_t>(n) * kPeriodBytes];
    const bool voiceless = n == 6;
    EXPECT_EQ(p[0] & 1, voiceless ? 1 : 0);
    const std::size_t length = voiceless ? 64 : 128;
    int peak = 0, sum = 0;
    for (std::size_t i = 0; i < length; ++i) {
      // The bytes are stored unsigned but hold signed samples: 0xFF has to count as -1, not 255,
      // or both the peak and the sum would be wrong.
      const int s = static_cast<std::int8_t>(p[i]);
      peak = std::max(peak, std::abs(s));
      sum += s;
    }
    for (std::size_t i = length; i < kPeriodBytes; ++i) EXPECT_EQ(p[i], 0);
    EXPECT_GE(peak, 95);
    EXPECT_LE(peak, 105);
    EXPECT_LE(std::abs(sum), static_cast<int>(length) / 2);  // no DC: the mean within half a step
    EXPECT_LE(basis.lengths[static_cast<std::size_t>(n)], 7);
  }
  EXPECT_EQ(nameOf(basis, 7), "***");
  EXPECT_EQ(basisFileBytes(basis).size(), 7 * kPeriodBytes);
  // A blank name has to lead to the pause alone, so no lower number may carry one.
  for (int n = 0; n < kPausePhoneme; ++n) EXPECT_NE(nameOf(basis, n), "   ") << n;
  EXPECT_EQ(nameOf(basis, kPausePhoneme), "   ");
}

TEST(FormantBasis, WithoutTheCorpusTheGeneratorSaysSoInOneLineAndWritesIt) {
  // The process number in the name keeps test runs at the same time out of each other's folders.
  const auto folder = std::filesystem::temp_directory_path() / ("basis_fallback_" + std::to_string(::getpid()));
  std::filesystem::create_directories(folder);
  const std::string output = (folder / "said.txt").string();
  // The output is redirected into the folder that also receives the basis files. The string is
  // only built here; it runs once the incomplete corpus is in place.
  const std::string command = std::string(BASIS_GENERATOR) + " " + (folder / "no-corpus").string() + " " +
                              (folder / "no-words.txt").string() + " " + (folder / "no-numbers.txt").string() + " " +
                              folder.string() + " > " + output;
  // A folder that looks like the corpus but whose recordings are missing falls back as well.
  std::filesystem::create_directories(folder / "no-corpus" / "lab");
  std::filesystem::create_directories(folder / "no-corpus" / "wav");
  std::filesystem::create_directories(folder / "no-corpus" / "etc");
  { std::ofstream(folder / "no-corpus" / "etc" / "txt.done.data") << "( ru_0001 \"Мама.\" )\n"; }
  {
    // The unnamed stream is destroyed at the end of this statement, which flushes and closes the
    // file before the generator reads it. The label belongs to the sentence listed above, while
    // the wav folder stays empty.
    std::ofstream(folder / "no-corpus" / "lab" / "ru_0001.lab")
        << "#\n0.1 125 pau\n0.2 125 m\n0.3 125 aa\n0.4 125 pau\n";
  }
  ASSERT_EQ(std::system(command.c_str()), 0);
  const auto said = readFile(output);
  EXPECT_EQ(std::count(said.begin(), said.end(), '\n'), 1) << std::string(said.begin(), said.end());
  const BasisImage basis = formantBasis();
  EXPECT_EQ(readFile(folder / "phonema.c7"), std::vector<std::uint8_t>(basis.names.begin(), basis.names.end()));
  // The notice goes with a basis cut from recordings, so its absence marks this one as synthetic.
  EXPECT_FALSE(std::filesystem::exists(folder / "basis-notice.txt"));
  std::filesystem::remove_all(folder);
}

TEST(FormantBasis, WrittenFilesAreTheImages) {
  const BasisImage basis = formantBasis();
  const auto folder = std::filesystem::temp_directory_path() / ("basis_test_" + std::to_string(::getpid()));
  std::filesystem::create_directories(folder);
  // An empty string means success; a failure returns a non-empty one, as the missing folder below
  // shows.
  ASSERT_EQ(writeBasisFiles(basis, folder.string()), "");
  EXPECT_EQ(readFile(folder / "phonema.c7"), std::vector<std::uint8_t>(basis.names.begin(), basis.names.end()));
  EXPECT_EQ(readFile(folder / "phonlen.c7"), std::vector<std::uint8_t>(basis.lengths.begin(), basis.lengths.end()));
  // The periods file ends before the end mark, so it is compared with basisFileBytes and not with
  // the whole periods array.
  const auto bytes = basisFileBytes(basis);
  EXPECT_EQ(readFile(folder / "BASREZ.C7"), std::vector<std::uint8_t>(bytes.begin(), bytes.end()));
  EXPECT_FALSE(std::filesystem::exists(folder / "BASREZ.C7.tmp"));
  EXPECT_NE(writeBasisFiles(basis, (folder / "missing" / "folder").string()), "");
  std::filesystem::remove_all(folder);
}

}  // namespace
