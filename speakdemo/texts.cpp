/*
 * Holds the words of the spoken presentation as CP866 constants and groups them into the tables
 * from which the screens are shown. Each presentation or example entry pairs a phrase number with
 * its lines, so the text on the screen and the phrase sent to the speech driver are chosen
 * together. runSequence goes through the presentation table, then the examples, then the months
 * and weekdays, and the order of entries is the order of showing. The row numbers are kept apart,
 * in the header, and are matched to the lines by index.
 */
#include "speakdemo/texts.h"

#include "pc/cp866.h"

namespace speakdemo {

namespace {

using pc::operator""_cp866;

// The texts live in static storage; the tables below view them.
constexpr auto kBlank = ""_cp866;

// The number in a name is the phrase and the letter the line: k4b is the second line of phrase 4's
// screen. Leading blanks set the position, since writeLine pads only on the right.
constexpr auto k1a = "      З Д Р А В С Т В У Й Т Е  !"_cp866;
constexpr auto k2a = "    Это говорит синтезатор речи."_cp866;
constexpr auto k4a = "  Познакомьтесь - многофункциональный"_cp866;
constexpr auto k4b = "    аппаратно-программный комплекс"_cp866;
constexpr auto k4c = "          \"ЛИРО-ФОНИКА\""_cp866;
constexpr auto k5a = "   Плата универсального синтезатора"_cp866;
constexpr auto k5b = "   подключена к бытовому компьютеру"_cp866;
constexpr auto k5c = "            \"ВЕРЛА\"."_cp866;
constexpr auto k6a = " Обеспечивается двухголосый музыкальный"_cp866;
constexpr auto k6b = "        синтез и синтез речи."_cp866;
constexpr auto k7a = "   Возможно подключение музыкальной"_cp866;
constexpr auto k7b = "      клавиатуры  и инструментов"_cp866;
constexpr auto k7c = "   со стандартным МИДИ-интерфейсом."_cp866;
constexpr auto k8a = "          Подробности -"_cp866;
constexpr auto k8b = "   в руководстве пользователя."_cp866;
constexpr auto k9a = " Выполняется демонстрационная программа"_cp866;
constexpr auto k9b = "           синтеза речи."_cp866;
constexpr auto k10a = "    Речевой сигнал формируется по"_cp866;
constexpr auto k10b = "  фонетическому тексту, хранящемуся"_cp866;
constexpr auto k10c = "       в словаре синтезатора."_cp866;
constexpr auto k11a = "    Сейчас вы увидите три примера"_cp866;
constexpr auto k11b = "      фонетической записи фраз."_cp866;

// The examples. The notation lines of example 1 and the second one of example 2 name the
// phrases' sounds as the dictionary's phrases 12 and 13 are made (a test holds them to it).
constexpr auto kE1a = "\" В Е Р Л А \"  -"_cp866;
constexpr auto kE1b = "               В КАЖДУЮ"_cp866;
constexpr auto kE1c = "                       СОВЕТСКУЮ СЕМЬЮ !"_cp866;
// Lines d and e go to rows 23 and 24, well below the phrase in ordinary spelling at rows 5 to 9.
constexpr auto kE1d = "ВьЕРЛА_2_4 Ф_2_4  КАЖДУЙУ_2_4"_cp866;
constexpr auto kE1e = "САВьЕ ТС К:УЙУ_2_4 СьЕМЙУ_2_4"_cp866;
constexpr auto kE2a = " ПИШИТЕ"_cp866;
constexpr auto kE2b = "         ПРОГРАММЫ  НА"_cp866;
// The third line names no particular language: "in any language!".
constexpr auto kE2c = "                        ЛЮБОМ ЯЗЫКЕ !"_cp866;
constexpr auto kE2d = "Пь ИШЫ Ть ИЕ_2_4  П Р РаАГ Р РаААмМЫ_2_4"_cp866;
constexpr auto kE2e = "НА_2_4 ЛьУБОМ_2_4 ЙАЗЫ КьЕ_2_4"_cp866;
constexpr auto kE3a = "   ПЕРЕ-"_cp866;
constexpr auto kE3b = "        РЕ-                   - Д А  !"_cp866;
constexpr auto kE3c = "           СТРОЙКЕ"_cp866;
constexpr auto kE3d = "ПьИЕ Рь РиИЕС Т Р РоЙ КьИЕ_2_4"_cp866;
constexpr auto kE3e = "    Д Т ДаА_2_4"_cp866;

// Three columns starting at 1, 11 and 21. January begins in the middle one, so that March, June
// and September each open a row and the rows follow the seasons.
constexpr auto kM1 = "          ЯНВАРЬ    ФЕВРАЛЬ"_cp866;
constexpr auto kM2 = " МАРТ     АПРЕЛЬ    МАЙ"_cp866;
constexpr auto kM3 = " ИЮНЬ     ИЮЛЬ      АВГУСТ"_cp866;
constexpr auto kM4 = " СЕНТЯБРЬ ОКТЯБРЬ   НОЯБРЬ"_cp866;
constexpr auto kM5 = " ДЕКАБРЬ"_cp866;

constexpr auto kW1 = "  ПОНЕДЕЛЬНИК"_cp866;
constexpr auto kW2 = "  ВТОРНИК"_cp866;
constexpr auto kW3 = "  СРЕДА"_cp866;
constexpr auto kW4 = "  ЧЕТВЕРГ"_cp866;
constexpr auto kW5 = "  ПЯТНИЦА"_cp866;
constexpr auto kW6 = "  СУББОТА"_cp866;
constexpr auto kW7 = "  ВОСКРЕСЕНЬЕ"_cp866;

// The letter in brackets is the answer answersYes looks for, in either case; changing one means
// changing the other.
constexpr auto kPrompt = "    К О Н Е Ц   Р А Б О Т Ы ?  ( Y )"_cp866;
// startUp writes these two messages directly, not through writeLine, so the 40-column check below
// leaves them out.
constexpr auto kNoDriverText = "Не загружен драйвер синтезатора речи"_cp866;
constexpr auto kNoDictionaryText = "Файл словаря не загружен"_cp866;

// Every line fits the 40 columns, so none wraps onto the next row.
template <class... T>
constexpr bool fitLine(const T&... text) {
  // CP866 has one byte per character, so size() counts screen columns; k9a, for example, takes 39
  // of the 40.
  return ((text.size() <= static_cast<std::size_t>(kLineColumns)) && ...);
}
// The list is kept by hand: a new text has to be added here to be checked, and writeLine would
// silently cut a longer one at 40 columns.
static_assert(fitLine(kBlank, k1a, k2a, k4a, k4b, k4c, k5a, k5b, k5c, k6a, k6b, k7a, k7b, k7c, k8a, k8b, k9a, k9b, k10a,
                      k10b, k10c, k11a, k11b, kE1a, kE1b, kE1c, kE1d, kE1e, kE2a, kE2b, kE2c, kE2d, kE2e, kE3a, kE3b,
                      kE3c, kE3d, kE3e, kM1, kM2, kM3, kM4, kM5, kW1, kW2, kW3, kW4, kW5, kW6, kW7, kPrompt));

}  // namespace

// The phrase is not the index: entry 2 speaks phrase 4. All three lines are given even where the
// text needs fewer, because showInTurn does not clear between screens; the padded third line of
// screen 6 is what removes "ВЕРЛА" from row 14.
const std::array<PresentationScreen, kPresentationScreenCount> kPresentationScreens = {{
    {1, {k1a, kBlank, kBlank}},
    {2, {k2a, kBlank, kBlank}},
    {4, {k4a, k4b, k4c}},
    {5, {k5a, k5b, k5c}},
    {6, {k6a, k6b, kBlank}},
    {7, {k7a, k7b, k7c}},
    {8, {k8a, k8b, kBlank}},
    {9, {k9a, k9b, kBlank}},
    {10, {k10a, k10b, k10c}},
    {11, {k11a, k11b, kBlank}},
}};

// The phrase numbers must agree with the dictionary's. All five rows are rewritten for each
// example, so one replaces another without clearing.
const std::array<ExampleScreen, kExampleCount> kExamples = {{
    {12, {kE1a, kE1b, kE1c, kE1d, kE1e}},
    {13, {kE2a, kE2b, kE2c, kE2d, kE2e}},
    {14, {kE3a, kE3b, kE3c, kE3d, kE3e}},
}};

// Line i stands at kMonthRows[i]; writeLines takes both arrays with one length, so a missing row
// does not compile.
const std::array<std::string_view, 5> kMonthLines = {kM1, kM2, kM3, kM4, kM5};
// The rows skip 15, which leaves a gap between Friday at 14 and Saturday at 16.
const std::array<std::string_view, 7> kWeekdayLines = {kW1, kW2, kW3, kW4, kW5, kW6, kW7};

// These views give startUp and exitPrompt the texts, whose own names are local to this file.
const std::string_view kExitPrompt = kPrompt;
const std::string_view kNoDriver = kNoDriverText;
const std::string_view kNoDictionary = kNoDictionaryText;

}  // namespace speakdemo
