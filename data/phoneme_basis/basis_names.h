// Which names the default basis holds: every single sound the text conversion can name, and the
// two-sound transitions it names most often in running text, as many as fit below 251.
#pragma once

#include <filesystem>
#include <map>
#include <string>
#include <string_view>
#include <unordered_map>
#include <vector>

namespace basisgen {

// The single sounds (CP866): А О У И Э Ы С Е; Б В Г Д Ж З Й К Л М Н П Р Т Ф Х Ц Ч Ш Щ; the
// soft Бь .. Хь; К: Х: Ш: (before a rounded vowel); " ь" (a blank from ъ or ь).
const std::vector<std::string>& unitNames();
bool isUnitName(std::string_view name);
// The names the text conversion gives every word besides sounds: "_2", "_4" and the blank.
bool isReservedName(std::string_view name);

// The transition the text conversion names between two letters of a phonetic spelling (the
// second name after the first letter's own names), e.g. "Ма" for "мА", "Га" for "кА", "Ми" for
// "мИ"; empty when the pair gives none.
std::string transitionName(char first, char second);

// The corpus's pronouncing lexicon: for each word (CP866, lower case) which of its vowels is
// stressed (1 = the first). Empty when the file cannot be read.
using StressLexicon = std::unordered_map<std::string, int>;
StressLexicon readStressLexicon(const std::filesystem::path& file);

// A corpus text (UTF-8, "+" before a stressed vowel where the text marks one) as a typed line:
// CP866 with "/" after each stressed vowel, taken from the text or else from the lexicon.
std::string typedLine(std::string_view corpusText, const StressLexicon& lexicon);

// How often the text conversion produces each name for the lines.
std::map<std::string, int> nameCounts(const std::vector<std::string>& typedLines);

}  // namespace basisgen
