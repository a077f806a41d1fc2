// A typed phrase to the description image of a dictionary element, the way the phoneme editor
// makes one: the text-to-description's names and target periods entered with namesToEntries
// from entry 0 on, against the basis's names and lengths, and the image written as the editor
// saves a .PC7 file. Also the notation the examples' screens show for a phrase.
#pragma once

#include <cstddef>
#include <cstdint>
#include <memory>
#include <span>
#include <string>
#include <string_view>
#include <vector>

#include "common/speech/description_image.h"
#include "common/speech/names.h"
#include "phonbase/text_to_description.h"

namespace demovoc {

// The editor takes at most this many characters of a typed line.
inline constexpr std::size_t kTypedLineMax = 80;

// The phrase cut into lines of at most 80 characters at blanks (the blank itself dropped), each
// line as long as it can be, and cut after a punctuation mark where one falls in the line's
// last third, so that a line ends where the voice would pause anyway. A word longer than a line
// is cut where the line is full.
std::vector<std::string> typedLines(std::string_view phrase);

// The words of all the phrase's lines, in order, as the editor enters them.
std::vector<phonbase::WordNames> phraseWords(std::string_view phrase);

struct PhraseDescription {
  speech::DescriptionBlock block;
  // The last word left the cursor on entry 255: the phrase needed every entry of the
  // description or more, and entries may have been dropped.
  bool full = false;
  // The image as the editor writes it: period, then the entries up to the last one that is not
  // a pause (5..513 bytes).
  std::vector<std::uint8_t> image() const;
};

// Enters phrases through the phoneme editor's namesToEntries, on an editor of its own with
// the given basis names ("phonema.c7") and lengths ("phonlen.c7").
class PhraseDescriber {
 public:
  PhraseDescriber(std::span<const std::uint8_t, speech::kNamesFileBytes> names,
                  std::span<const std::uint8_t, speech::kPhonemeCount> lengths);
  ~PhraseDescriber();
  PhraseDescriber(const PhraseDescriber&) = delete;
  PhraseDescriber& operator=(const PhraseDescriber&) = delete;

  // A fresh description, then every line from where the last one left the cursor; then any
  // silent entries before the first sound taken out, but for the blank a first closure
  // consonant brings.
  PhraseDescription describe(std::string_view phrase);

 private:
  struct Editor;
  std::unique_ptr<Editor> editor_;
};

// The notation of these words: each word's single sounds in order (its transitions left out),
// a blank before each closure consonant as the names have it, and "_2_4" where the word's
// names end with them; the words joined by one blank.
std::string notationOf(std::span<const phonbase::WordNames> words);

}  // namespace demovoc
