#include "basis_rig.h"

#include <filesystem>
#include <fstream>
#include <iterator>

#include "pc/cp866.h"
#include "pc/memory.h"
#include "pc/pc.h"
#include "phonbase/phonbase.h"
#include "phonbase/text_to_description.h"

namespace basistest {

namespace {

std::vector<std::uint8_t> readFile(const std::filesystem::path& path) {
  std::ifstream in(path, std::ios::binary);
  return {std::istreambuf_iterator<char>(in), std::istreambuf_iterator<char>()};
}

template <std::size_t N>
void fill(std::array<std::uint8_t, N>& table, const std::vector<std::uint8_t>& bytes) {
  for (std::size_t i = 0; i < N && i < bytes.size(); ++i) table[i] = bytes[i];
}

constexpr std::uint16_t kPlayStart = 512;

}  // namespace

const DefaultBasis& defaultBasis() {
  static const DefaultBasis basis = [] {
    const std::filesystem::path data = DEFAULT_DATA_DIR;
    DefaultBasis b;
    fill(b.names, readFile(data / "phonema.c7"));
    fill(b.lengths, readFile(data / "phonlen.c7"));
    fill(b.periods, readFile(data / "BASREZ.C7"));
    b.fromCorpus = std::filesystem::exists(data / "basis-notice.txt");
    b.count = speech::basisPeriodCount(b.names);
    return b;
  }();
  return basis;
}

std::vector<std::uint8_t> heldDescription(int n, int P, std::size_t samples) {
  std::vector<std::uint8_t> image{static_cast<std::uint8_t>(P)};
  for (std::size_t covered = 0; covered < samples && image.size() < speech::kDescriptionImageBytes - 2; covered += 12 * 128) {
    image.push_back(static_cast<std::uint8_t>(n));
    image.push_back(0xE0);  // 12 units, no increment
  }
  image.push_back(speech::kPausePhoneme);
  image.push_back(0x00);
  return image;
}

std::vector<double> assembleHeld(const DefaultBasis& basis, int n, int P, std::size_t samples,
                                 speech::AssemblyState& state) {
  static pc::Memory memory;
  const pc::SegmentView work(memory, 0x2000);
  const auto image = heldDescription(n, P, samples);
  const std::uint16_t count = speech::assembleSpeech(work, kPlayStart, speech::BasisView(basis.periods), image,
                                                     speech::entryCount(image) - 1, state);
  std::vector<double> out;
  for (std::uint32_t i = 0; i < count && out.size() < samples; ++i)
    out.push_back(work.s8(static_cast<std::uint16_t>(kPlayStart + i)));
  return out;
}

std::vector<int> assembleWide(const DefaultBasis& basis, const std::vector<std::uint8_t>& image,
                              speech::AssemblyState& state) {
  static std::vector<std::int16_t> sums(65536);
  const std::uint16_t count = speech::assembleSpeechWide(std::span<std::int16_t, 65536>(sums), kPlayStart,
                                                         speech::BasisView(basis.periods), image,
                                                         speech::entryCount(image) - 1, state);
  return {sums.begin() + kPlayStart, sums.begin() + kPlayStart + count};
}

std::vector<std::uint8_t> describe(const DefaultBasis& basis, std::string_view line) {
  pc::Pc machine;
  phonbase::Phonbase p(machine);
  p.PhonemeNames = basis.names;
  p.PhonemeLengths = basis.lengths;
  int c = 0;
  for (const phonbase::WordNames& word : phonbase::textToWords(line)) phonbase::namesToEntries(p, c, word.names, word.periods);
  const auto bytes = speech::imageBytes(p.Phrase);
  return {bytes.begin(), bytes.end()};
}

}  // namespace basistest
