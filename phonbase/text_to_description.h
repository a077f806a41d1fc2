// Typed Russian text to phoneme names and target pitch periods, word by word.
//
// A line (code page 866) is cut into phrases and words; each word is transcribed letter by letter
// into a phonetic spelling (voicing assimilation, softness, vowel reduction, stress marked by "/"
// right after the stressed vowel), the spelling becomes a text of basis phoneme names (single
// sounds and two-sound transitions), and every name gets a target period from an intonation
// table chosen by the phrase's punctuation, the word's place in the phrase and the syllable's
// place relative to the stress.
//
// The description editor enters the result with namesToEntries, one call per word in order:
//
//   for (const WordNames& w : textToWords(line)) namesToEntries(p, c, w.names, w.periods);
//
// `names` is cut into names at "_", at a blank and at every capital letter (80h..9Fh); `periods`
// holds one byte per name, the target period in samples, in the same order. Words that give no
// sound at all (a lone "/" or sign) are left out, so every element enters something.
#pragma once

#include <cstdint>
#include <string>
#include <string_view>
#include <vector>

namespace phonbase {

// Intonation type T of a phrase, from the character that ends it.
enum Intonation : int { kComma = 0, kStatement = 1, kQuestion = 2, kSemicolon = 3, kExclamation = 4 };
// Word position M in its phrase.
enum WordPosition : int { kFirstWord = 0, kMiddleWord = 1, kLastWord = 2 };

struct WordNames {
  std::string word;      // the letters as nextWord gave them (lower case, "/" kept)
  std::string spelling;  // the phonetic spelling
  int T = kStatement;
  int M = kLastWord;
  std::string names;                  // the names text
  std::vector<std::uint8_t> periods;  // one target period per name
};

// The whole line, word by word, ready for namesToEntries. Any length is taken; the editor reads
// at most 80 characters.
std::vector<WordNames> textToWords(std::string_view line);

// ---- The steps, in order of use ----------------------------------------------------------------

// A letter is any byte of 80h or above, or "/".
bool isLetter(std::uint8_t b);
// Looks ahead without consuming: T from the first character that is neither a letter nor a blank
// ("," 0, "?" 2, ";" 3, "!" 4, any other 1), and W increased by the words before it (a line
// ending in a blank counts one more).
void analysePhrase(std::string_view text, int& T, int& W);
// Removes the leading letters and the separator after them from `text`; returns the letters in
// lower case (an empty word when the text starts with a separator).
std::string nextWord(std::string_view& text);
// The phonetic spelling of a lower-case word.
std::string transcribeWord(std::string_view word);

struct SpelledNames {
  std::string names;
  std::vector<std::uint8_t> periods;
};
// The names of a spelling and their target periods for intonation T and word position M.
SpelledNames spellNames(std::string_view spelling, int T, int M);

}  // namespace phonbase
