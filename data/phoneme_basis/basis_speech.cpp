/*
 * Turns a held phoneme or a typed line into description bytes, and such bytes into samples.
 * heldDescription and describeLine make the image; assemble and assembleWide pass it to the shared
 * assembly with the basis periods and the caller's state. Each assembler works in a static buffer
 * that its later calls reuse, so two calls to the same one must not run at once.
 */
#include "data/phoneme_basis/basis_speech.h"

#include <fstream>
#include <iterator>

#include "pc/memory.h"
#include "pc/pc.h"
#include "phonbase/phonbase.h"
#include "phonbase/text_to_description.h"

namespace basisgen {

namespace {

constexpr std::uint16_t kPlayStart = 512;

template <std::size_t N>
void readInto(std::array<std::uint8_t, N>& table, const std::filesystem::path& file) {
  std::ifstream in(file, std::ios::binary);
  const std::vector<std::uint8_t> bytes{std::istreambuf_iterator<char>(in), std::istreambuf_iterator<char>()};
  for (std::size_t i = 0; i < N && i < bytes.size(); ++i) table[i] = bytes[i];
}

}  // namespace

BasisFiles readBasisFiles(const std::filesystem::path& folder) {
  BasisFiles b;
  readInto(b.names, folder / "phonema.c7");
  readInto(b.lengths, folder / "phonlen.c7");
  readInto(b.periods, folder / "BASREZ.C7");
  // Counted from the names, so they must be read first; the length of the period file plays no
  // part.
  b.count = speech::basisPeriodCount(b.names);
  return b;
}

std::vector<std::uint8_t> heldDescription(int n, int P, std::size_t samples) {
  std::vector<std::uint8_t> image{static_cast<std::uint8_t>(P)};
  // Each entry counts as 1,536 samples, so a request for 4,000 takes three entries. The size test
  // leaves room for the closing pause, so a very long request is cut short.
  for (std::size_t covered = 0; covered < samples && image.size() < speech::kDescriptionImageBytes - 2;
       covered += 12 * 128) {
    image.push_back(static_cast<std::uint8_t>(n));
    image.push_back(0xE0);  // 12 units, no increment
  }
  image.push_back(speech::kPausePhoneme);
  image.push_back(0x00);
  return image;
}

std::vector<std::uint8_t> describeLine(const BasisFiles& basis, std::string_view line) {
  pc::Pc machine;
  phonbase::Phonbase p(machine);
  // namesToEntries gets the basis only through p, so both tables are set before the first word.
  p.PhonemeNames = basis.names;
  p.PhonemeLengths = basis.lengths;
  int c = 0;
  for (const phonbase::WordNames& word : phonbase::textToWords(line))
    phonbase::namesToEntries(p, c, word.names, word.periods);
  const auto bytes = speech::imageBytes(p.Phrase);
  return {bytes.begin(), bytes.end()};
}

std::vector<double> assemble(const BasisFiles& basis, const std::vector<std::uint8_t>& image,
                             speech::AssemblyState& state) {
  static pc::Memory memory;
  const pc::SegmentView work(memory, 0x2000);
  const std::uint16_t count = speech::assembleSpeech(work, kPlayStart, speech::BasisView(basis.periods), image,
                                                     speech::lastSoundingEntry(image), state);
  std::vector<double> out(count);
  // The cast wraps the offset at 64 KiB: sample 65,024 would be read from offset 0.
  for (std::uint32_t i = 0; i < count; ++i) out[i] = work.s8(static_cast<std::uint16_t>(kPlayStart + i));
  return out;
}

std::vector<int> assembleWide(const BasisFiles& basis, const std::vector<std::uint8_t>& image,
                              speech::AssemblyState& state) {
  static std::vector<std::int16_t> sums(65536);
  const std::uint16_t count = speech::assembleSpeechWide(std::span<std::int16_t, 65536>(sums), kPlayStart,
                                                         speech::BasisView(basis.periods), image,
                                                         speech::lastSoundingEntry(image), state);
  // This range does not wrap, so count may be at most 65,024, which is 65,536 less the 512 before
  // the start.
  return {sums.begin() + kPlayStart, sums.begin() + kPlayStart + count};
}

}  // namespace basisgen
