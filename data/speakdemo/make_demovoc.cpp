// Makes the presentation's dictionary demovoc.c7 from its typed phrases.
//   make_demovoc <names file> <lengths file> <output file>
// Every phrase goes through the phoneme editor's text-to-description against the default
// basis's names and lengths; the elements are written with the dictionary writer the editor and
// the driver share. A phrase that would lose entries past entry 255 fails the build.
#include <array>
#include <cstdio>
#include <fstream>
#include <iostream>
#include <iterator>
#include <string>
#include <vector>

#include "common/speech/dictionary.h"
#include "data/speakdemo/demo_phrases.h"
#include "data/speakdemo/phrase_description.h"
#include "pc/cp866.h"

namespace {

// The whole file, which must be exactly `size` bytes long.
bool readExactly(const std::string& path, std::span<std::uint8_t> into) {
  std::ifstream in(path, std::ios::binary);
  std::vector<char> bytes((std::istreambuf_iterator<char>(in)), std::istreambuf_iterator<char>());
  if (!in.eof() && !in) return false;
  if (bytes.size() != into.size()) return false;
  std::copy(bytes.begin(), bytes.end(), into.begin());
  return true;
}

}  // namespace

int main(int argc, char** argv) {
  if (argc != 4) {
    std::cerr << "usage: make_demovoc <names file> <lengths file> <output file>\n";
    return 2;
  }
  std::array<std::uint8_t, speech::kNamesFileBytes> names{};
  std::array<std::uint8_t, speech::kPhonemeCount> lengths{};
  if (!readExactly(argv[1], names)) {
    std::cerr << "make_demovoc: " << argv[1] << " is not a names file of 1,024 bytes\n";
    return 1;
  }
  if (!readExactly(argv[2], lengths)) {
    std::cerr << "make_demovoc: " << argv[2] << " is not a lengths file of 256 bytes\n";
    return 1;
  }

  demovoc::PhraseDescriber describer(names, lengths);
  std::vector<std::vector<std::uint8_t>> images;
  for (int n = 0; n < demovoc::kPhraseCount; ++n) {
    const demovoc::PhraseDescription d = describer.describe(demovoc::demoPhrase(n));
    if (d.full) {
      std::cerr << "make_demovoc: phrase " << n << " (" << pc::cp866ToUtf8(demovoc::demoPhrase(n))
                << ") needs more than 255 entries; shorten it\n";
      return 1;
    }
    images.push_back(d.image());
  }
  std::vector<std::span<const std::uint8_t>> elements(images.begin(), images.end());
  const auto file = speech::writeDictionary(elements);
  if (!file) {
    std::cerr << "make_demovoc: the dictionary would pass 65,537 bytes\n";
    return 1;
  }

  // Written whole under a temporary name, then put in place.
  const std::string out = argv[3];
  const std::string temporary = out + ".tmp";
  {
    std::ofstream f(temporary, std::ios::binary | std::ios::trunc);
    f.write(reinterpret_cast<const char*>(file->data()), static_cast<std::streamsize>(file->size()));
    if (!f.flush()) {
      std::cerr << "make_demovoc: cannot write " << temporary << "\n";
      return 1;
    }
  }
  if (std::rename(temporary.c_str(), out.c_str()) != 0) {
    std::cerr << "make_demovoc: cannot replace " << out << "\n";
    std::remove(temporary.c_str());
    return 1;
  }
  return 0;
}
