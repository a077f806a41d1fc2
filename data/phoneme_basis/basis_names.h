// Which names the default basis holds: every single sound the text conversion can name, and the
// two-sound transitions it names most often in running text, as many as fit below 251.
#pragma once

#include <map>
#include <string>
#include <string_view>
#include <vector>

#include "data/phoneme_basis/corpus.h"

namespace basisgen {

// The single sounds (CP866): А Е И О У Ы Э; Б В Г Д Ж З Й К Л М Н П Р С Т Ф Х Ц Ч Ш Щ; the
// soft Бь .. Хь; К: Х: Ш: (before a rounded vowel); " ь" (a blank from ъ or ь).
const std::vector<std::string>& unitNames();
bool isUnitName(std::string_view name);
// The names the text conversion gives every word besides sounds: "_2", "_4" and the blank.
bool isReservedName(std::string_view name);

// The transition the text conversion names between two letters of a phonetic spelling (the
// second name after the first letter's own names), e.g. "Ма" for "мА", "Га" for "кА", "Ми" for
// "мИ"; empty when the pair gives none.
std::string transitionName(char first, char second);

// A corpus text (UTF-8, "+" before a stressed vowel) as a typed line: CP866 with "/" after the
// stressed vowel.
std::string typedLine(std::string_view corpusText);

// How often the text conversion produces each name for the corpus's texts.
std::map<std::string, int> nameCounts(const std::vector<Utterance>& corpus);

}  // namespace basisgen
