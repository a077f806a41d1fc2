// The presentation's texts (CP866) and where they stand: every line is shown padded with
// blanks to the 40 columns of the screen, leading blanks as written here.
#pragma once

#include <array>
#include <cstddef>
#include <cstdint>
#include <string_view>

namespace speakdemo {

inline constexpr int kLineColumns = 40;

// A presentation screen: its phrase (= its number) and three lines at rows 10, 12 and 14.
struct PresentationScreen {
  std::uint16_t phrase;
  std::array<std::string_view, 3> lines;
};
inline constexpr std::size_t kPresentationScreenCount = 10;  // 1, 2, 4 … 11: 3 is passed over
extern const std::array<PresentationScreen, kPresentationScreenCount> kPresentationScreens;
inline constexpr std::array<int, 3> kPresentationRows = {10, 12, 14};

// A notation example: phrase 12, 13 or 14; lines 1–3 at rows 5, 7, 9, lines 4–5 (the phrase in
// phoneme names) at rows 23 and 24.
struct ExampleScreen {
  std::uint16_t phrase;
  std::array<std::string_view, 5> lines;
};
inline constexpr std::size_t kExampleCount = 3;
extern const std::array<ExampleScreen, kExampleCount> kExamples;
inline constexpr std::array<int, 5> kExampleRows = {5, 7, 9, 23, 24};

// The calendar: the months (phrase 15) and the weekdays (phrase 16).
inline constexpr std::uint16_t kMonthsPhrase = 15;
inline constexpr std::uint16_t kWeekdaysPhrase = 16;
extern const std::array<std::string_view, 5> kMonthLines;
inline constexpr std::array<int, 5> kMonthRows = {10, 12, 14, 16, 18};
extern const std::array<std::string_view, 7> kWeekdayLines;
inline constexpr std::array<int, 7> kWeekdayRows = {10, 11, 12, 13, 14, 16, 17};

// The exit prompt (phrase 0) at column 1, row 10.
inline constexpr std::uint16_t kExitPhrase = 0;
inline constexpr int kExitPromptRow = 10;
extern const std::string_view kExitPrompt;

// The start-up messages, in text mode.
extern const std::string_view kNoDriver;
extern const std::string_view kNoDictionary;
// The dictionary the driver is asked to load, with no path.
inline constexpr std::string_view kDictionaryName = "demovoc.c7";

}  // namespace speakdemo
