// Typed lines to spelling, names and target periods, each case worked by hand from the letter
// table, the transcription and spelling rules and the intonation table.
#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "pc/cp866.h"
#include "phonbase/text_to_description.h"

namespace {

struct Word {
  std::string spelling;            // UTF-8
  std::vector<std::string> names;  // UTF-8, in order; their concatenation is the names text
  std::vector<int> periods;
  int T;
  int M;
};

struct Line {
  const char* text;  // UTF-8
  std::vector<Word> words;
};

std::string joined(const std::vector<std::string>& names) {
  std::string s;
  for (const auto& n : names) s += n;
  return s;
}

// Rows of the intonation table used below: (1,2) 100 105 125 130 140 140 140; (0,2) 115 125 115
// 105 95 95 100; (1,0) 115 110 105 95 85 85 85; (2,0) 110 110 125 100 105 110 110; (2,2) 115 110
// 100 90 80 100 140.
const std::vector<Line> kLines = {
    {"ма/ма",
     {{"мАма",
       {"М", "Ма", "А", "Ам", "М", "Ма", "А", "_2", "_4"},
       {100, 125, 130, 140, 140, 140, 140, 140, 140},
       1,
       2}}},
    {"во/дка",
     {{"вОтка",
       {"В", "Во", "О", "Од", " ", "Т", "Дг", " ", "К", "Га", "А", "_2", "_4"},
       {100, 125, 130, 140, 140, 140, 140, 140, 140, 140, 140, 140, 140},
       1,
       2}}},
    {"дуб", {{"дуп", {"Д", "Ду", "У", "Уб", " ", "П"}, {100, 105, 105, 105, 105, 105}, 1, 2}}},
    // A final soft consonant: unit "Ть" after its blank; no closure at the end, so _2 _4 follow.
    {"мать", {{"маТ", {"М", "Ма", "А", "Ать", " ", "Ть", "_2", "_4"}, {100, 105, 105, 105, 105, 105, 140, 140}, 1, 2}}},
    // в before a voiceless с takes its counterpart; с before ё is soft; ё is always О and stressed.
    {"всё", {{"фСО", {"Ф", "Всь", "Сь", "Зьо", "О", "_2", "_4"}, {100, 105, 105, 125, 130, 140, 140}, 1, 2}}},
    // The doubled consonant at the end is written once.
    {"кла/сс",
     {{"клАс",
       {" ", "К", "Гл", "Л", "Ла", "А", "Ас", "С", "_2", "_4"},
       {100, 105, 105, 105, 125, 130, 140, 140, 140, 140},
       1,
       2}}},
    // A one-letter К before a rounded vowel gets ":"; the word ends in a closure: no _2 _4.
    {"ко/т", {{"кОт", {" ", "К:", "Го", "О", "Од", " ", "Т"}, {100, 105, 125, 130, 140, 140, 140}, 1, 2}}},
    // The dental с before the softened н is softened too (the +8 carry).
    {"пе/сня",
     {{"ПЕСНа",
       {" ", "Пь", "Бье", "Е", "Есь", "Сь", "Зьн", "Нь", "Ньа", "А", "_2", "_4"},
       {100, 105, 125, 130, 140, 140, 140, 140, 140, 140, 140, 140},
       1,
       2}}},
    // ши is spelt with ы.
    {"маши/на",
     {{"машЫна",
       {"М", "Ма", "А", "Аш", "Ш", "Жы", "Ы", "Ын", "Н", "На", "А", "_2", "_4"},
       {100, 105, 105, 105, 105, 125, 130, 140, 140, 140, 140, 140, 140},
       1,
       2}}},
    // A stressed first letter is written unstressed; й before the iotated vowel.
    {"я/ма",
     {{"йама",
       {"Й", "Йа", "А", "Ам", "М", "Ма", "А", "_2", "_4"},
       {100, 105, 105, 105, 105, 105, 105, 140, 140},
       1,
       2}}},
    // The consonant before ъ keeps its hard form.
    {"съе/л",
     {{"сйЕл",
       {"С", "Зй", "Й", "Йе", "Е", "Ел", "Л", "_2", "_4"},
       {100, 105, 105, 125, 130, 140, 140, 140, 140},
       1,
       2}}},
    // ьо: й, and the consonant before the sign softened.
    {"бульо/н",
     {{"буЛйОн",
       {"Б", "Бу", "У", "Уль", "Ль", "Льй", "Й", "Йо", "О", "Он", "Н", "_2", "_4"},
       {100, 105, 105, 105, 105, 105, 105, 125, 130, 140, 140, 140, 140},
       1,
       2}}},
    {"о/кна",
     {{"акна",
       {"А", "Аг", " ", "К", "Гн", "Н", "На", "А", "_2", "_4"},
       {100, 105, 105, 105, 105, 105, 105, 105, 140, 140},
       1,
       2}}},
    // No stress: every о is а, and points 2 and 3 are never used.
    {"молоко",
     {{"малака",
       {"М", "Ма", "А", "Ал", "Л", "Ла", "А", "Аг", " ", "К", "Га", "А", "_2", "_4"},
       {100, 105, 105, 105, 105, 105, 105, 105, 105, 105, 105, 105, 140, 140},
       1,
       2}}},
    // The devoiced г passes its voicelessness on: з before к is с (not мазк).
    {"мозг", {{"маск", {"М", "Ма", "А", "Ас", "С", "Зг", " ", "К"}, {100, 105, 105, 105, 105, 105, 105, 105}, 1, 2}}},
    {"дро/зд",
     {{"дрОст",
       {"Д", "Др", "Р", "_4", "Ро", "О", "Ос", "С", "Зд", " ", "Т"},
       {100, 105, 105, 105, 125, 130, 140, 140, 140, 140, 140},
       1,
       2}}},
    // A soft consonant before и: the transition is named L + и.
    {"мир", {{"Мир", {"Мь", "Ми", "И", "Ир", "Р", "_4", "_2", "_4"}, {100, 105, 105, 105, 105, 105, 140, 140}, 1, 2}}},
    // Two phrases: a comma phrase and a statement.
    {"Да, нет.",
     {{"да", {"Д", "Да", "А", "_2", "_4"}, {115, 125, 125, 100, 100}, 0, 2},
      {"Нет", {"Нь", "Нье", "Е", "Ед", " ", "Т"}, {100, 105, 105, 105, 105, 105}, 1, 2}}},
    // The blank at the end counts one word more: the only word is a first word.
    {"мама ",
     {{"мама", {"М", "Ма", "А", "Ам", "М", "Ма", "А", "_2", "_4"}, {115, 110, 110, 110, 110, 110, 110, 85, 85}, 1, 0}}},
    // A digit is not read: it ends the phrase, and each word stands alone.
    {"дом 5 лет",
     {{"дам", {"Д", "Да", "А", "Ам", "М", "_2", "_4"}, {100, 105, 105, 105, 105, 140, 140}, 1, 2},
      {"Лет", {"Ль", "Лье", "Е", "Ед", " ", "Т"}, {100, 105, 105, 105, 105, 105}, 1, 2}}},
    {"Кто та/м?",
     {{"кта", {" ", "К", "Гд", " ", "Т", "Да", "А", "_2", "_4"}, {110, 110, 110, 110, 110, 110, 110, 110, 110}, 2, 0},
      {"тАм", {" ", "Т", "Да", "А", "Ам", "М", "_2", "_4"}, {115, 110, 100, 90, 80, 100, 140, 140}, 2, 2}}},
};

TEST(TextToDescription, LinesToSpellingNamesAndPeriods) {
  for (const Line& line : kLines) {
    const auto words = phonbase::textToWords(pc::utf8ToCp866(line.text));
    ASSERT_EQ(words.size(), line.words.size()) << line.text;
    for (std::size_t w = 0; w < words.size(); ++w) {
      const Word& want = line.words[w];
      SCOPED_TRACE(std::string(line.text) + " word " + std::to_string(w));
      EXPECT_EQ(pc::cp866ToUtf8(words[w].spelling), want.spelling);
      EXPECT_EQ(pc::cp866ToUtf8(words[w].names), joined(want.names));
      EXPECT_EQ(std::vector<int>(words[w].periods.begin(), words[w].periods.end()), want.periods);
      EXPECT_EQ(words[w].T, want.T);
      EXPECT_EQ(words[w].M, want.M);
      EXPECT_EQ(want.names.size(), want.periods.size());  // the table itself: one period a name
    }
  }
}

TEST(TextToDescription, PhraseAnalysis) {
  struct Case {
    const char* text;
    int T, W;
  };
  for (const Case c : {Case{"раз два три", 1, 3}, Case{"раз, два", 0, 1}, Case{"раз два?", 2, 2}, Case{"раз;", 3, 1},
                       Case{"а б!", 4, 2}, Case{"раз два ", 1, 3}, Case{" , раз", 0, 0}, Case{"раз-два", 1, 1},
                       Case{"ab", 1, 0}, Case{"", 1, 1}}) {
    int T = -1, W = 0;
    phonbase::analysePhrase(pc::utf8ToCp866(c.text), T, W);
    EXPECT_EQ(T, c.T) << c.text;
    EXPECT_EQ(W, c.W) << c.text;
  }
}

TEST(TextToDescription, WordReaderLowerCasesAndConsumesTheSeparator) {
  std::string line = pc::utf8ToCp866("ПРИВЕТ,Ёж/ИК  ");
  std::string_view text = line;
  EXPECT_EQ(pc::cp866ToUtf8(phonbase::nextWord(text)), "привет");
  EXPECT_EQ(pc::cp866ToUtf8(phonbase::nextWord(text)), "ёж/ик");
  EXPECT_EQ(phonbase::nextWord(text), "");  // the second blank: a separator at the start
  EXPECT_TRUE(text.empty());
  // Bytes of 80h and above that are no Cyrillic letter are lower-cased into the 33 letters.
  std::string odd = "\xB0\xDF\xF5";
  std::string_view oddView = odd;
  EXPECT_EQ(phonbase::nextWord(oddView), pc::utf8ToCp866("рях"));
}

// Words that would enter nothing are left out, and what remains always pairs a period with every
// name, for any byte a line may hold (80 letters: names run to about eight characters a letter).
TEST(TextToDescription, AnyLineGivesOnePeriodPerName) {
  EXPECT_TRUE(phonbase::textToWords("/").empty());
  EXPECT_TRUE(phonbase::textToWords(pc::utf8ToCp866("ь / 12345 ,.;")).empty());
  EXPECT_EQ(pc::cp866ToUtf8(phonbase::textToWords(pc::utf8ToCp866("ья"))[0].spelling), "йа");

  auto countNames = [](const std::string& names) {
    int n = 0;
    for (std::size_t i = 0; i < names.size(); ++i) {
      const auto b = static_cast<unsigned char>(names[i]);
      if (i == 0 || b == '_' || b == ' ' || (b >= 0x80 && b <= 0x9F)) ++n;
    }
    return n;
  };
  std::vector<std::string> lines;
  std::string all;
  for (int b = 0x80; b <= 0xFF; ++b) all.push_back(static_cast<char>(b));
  lines.push_back(all.substr(0, 80));
  lines.push_back(all.substr(48, 80));
  lines.push_back(std::string(80, static_cast<char>(0xEC)));  // ьььь...
  lines.push_back(pc::utf8ToCp866("здравствуйте/здравствуйте/здравствуйте/здравствуйте/здравствуйте/здравству"));
  for (int seed = 1; seed <= 50; ++seed) {
    std::string s;
    std::uint32_t x = static_cast<std::uint32_t>(seed);
    for (int i = 0; i < 80; ++i) {
      x = x * 1103515245u + 12345u;
      const int r = static_cast<int>((x >> 16) % 40);
      s.push_back(r == 0 ? ' ' : r == 1 ? '/' : r == 2 ? ',' : static_cast<char>(0x80 + (x >> 8) % 128));
    }
    lines.push_back(s);
  }
  for (const auto& line : lines) {
    std::size_t nameBytes = 0;
    for (const auto& w : phonbase::textToWords(line)) {
      EXPECT_FALSE(w.names.empty());
      EXPECT_EQ(static_cast<std::size_t>(countNames(w.names)), w.periods.size()) << pc::cp866ToUtf8(w.names);
      nameBytes += w.names.size();
    }
    EXPECT_LT(nameBytes, 80u * 9);
  }
}

}  // namespace
