// The words of the presentation's screens as typed Russian text (code page 866, "/" after the
// stressed vowel): phrase n is element n of demovoc.c7.
//
//   0      the exit prompt
//   1 … 11 the presentation screens (3 is never shown, but has a phrase of its own)
//   12–14  the three notation examples
//   15, 16 the months and the weekdays
//
// Dashes and hyphens are written as commas or blanks: any other mark would end a phrase in the
// middle of a sentence and give its first part the falling tone of a full stop.
#pragma once

#include <string_view>

namespace demovoc {

inline constexpr int kPhraseCount = 17;

// Phrase n, CP866.
std::string_view demoPhrase(int n);

// The example phrases whose notation the examples' screens show (12, 13), and how many of their
// first words the notation lines leave out (example 2's first notation line is hand-written).
inline constexpr int kFirstExamplePhrase = 12;
inline constexpr int kSecondExamplePhrase = 13;
inline constexpr int kSecondExampleWordsShownAbove = 2;  // "пишите программы"

}  // namespace demovoc
