#include "phonbase/text_to_description.h"

#include <algorithm>
#include <array>

#include "pc/cp866.h"

namespace phonbase {

using pc::operator""_cp866;

namespace {

constexpr std::uint8_t cp(auto text) { return static_cast<std::uint8_t>(text[0]); }

// ---- The letter table: а..я then ё, index 0..32 -------------------------------------------------

constexpr int kLetterCount = 33;

constexpr std::uint8_t kVowelClass = 0x80;  // the vowels and ъ, ь
constexpr std::uint8_t kIotated = 0x40;     // е ю я ё
constexpr std::uint8_t kAlwaysHard = 0x20;  // ж ш ц
constexpr std::uint8_t kSoftening = 0x10;   // ч щ, and a softened dental (08h + 08h carries here)
constexpr std::uint8_t kDental = 0x08;      // д з н с т
constexpr std::uint8_t kVoiced = 0x02;
constexpr std::uint8_t kUnpaired = 0x01;  // no voicing pair: й л м н р х ц ч щ

constexpr std::array<std::uint8_t, kLetterCount> kFlags = {
    0x80, 0x06, 0x02, 0x06, 0x0E, 0xC0, 0x22, 0x0A, 0x80, 0x01, 0x04, 0x01, 0x01, 0x09, 0x80, 0x04, 0x01,
    0x08, 0x0C, 0x80, 0x00, 0x01, 0x25, 0x15, 0x20, 0x15, 0x80, 0x80, 0x80, 0x80, 0xC0, 0xC0, 0xC0};

// A: the voicing counterpart of a paired consonant, the unstressed form of a vowel.
constexpr auto kTableA = "апфктешси г   аб здув   ж  ы эуаО"_cp866;
// B: the soft form of a consonant, the unstressed form of a vowel.
constexpr auto kTableB = "аБВГДежЗийКЛМНаПРСТуФХцчшщ ы эуаО"_cp866;
// C: the stressed form of a vowel.
constexpr auto kTableC = "А    Е  И     О    У       Ы ЭУАО"_cp866;
static_assert(kTableA.size() == kLetterCount && kTableB.size() == kLetterCount && kTableC.size() == kLetterCount);

constexpr std::uint8_t kSoftSign = cp("ь"_cp866);
constexpr std::uint8_t kHardSign = cp("ъ"_cp866);
constexpr std::uint8_t kLetterA = cp("а"_cp866);
constexpr std::uint8_t kLetterO = cp("о"_cp866);
constexpr std::uint8_t kLetterI = cp("и"_cp866);
constexpr std::uint8_t kLetterY = cp("ы"_cp866);
constexpr std::uint8_t kLetterJ = cp("й"_cp866);
constexpr std::uint8_t kLowerYo = cp("ё"_cp866);
constexpr std::uint8_t kUpperYo = cp("Ё"_cp866);
constexpr std::uint8_t kStress = '/';
constexpr int kSignRow = 26;  // ъ: blank in all three tables

// Lower case as the word reader makes it: А..П to а..п, Р..Я to р..я; а..я and "/" stay.
constexpr std::uint8_t lowerCase(std::uint8_t b) {
  return static_cast<std::uint8_t>((b | 0x20 | ((b << 2) & 0x40)) & 0xEF);
}

// The row of a character. The word reader leaves only а..я, ё and "/" ("/" shares ё's row, so
// as a left neighbour it has flags C0h). Characters the rules themselves produce are looked up
// as they come: a capital by its lower-case row, a blank (from ъ, ь) by the hard sign's row,
// which is blank in every table; so no look-up ever leaves the table.
int letterIndex(std::uint8_t b) {
  if (b == kLowerYo || b == kUpperYo || b == kStress) return 32;
  if (b < 0x80) return kSignRow;
  const std::uint8_t l = lowerCase(b);
  return l < 0xE0 ? l - 0xA0 : l - 0xE0 + 16;
}

std::uint8_t flagsOf(std::uint8_t b) { return kFlags[static_cast<std::size_t>(letterIndex(b))]; }
std::uint8_t tableA(std::uint8_t b) {
  return static_cast<std::uint8_t>(kTableA[static_cast<std::size_t>(letterIndex(b))]);
}
std::uint8_t tableB(std::uint8_t b) {
  return static_cast<std::uint8_t>(kTableB[static_cast<std::size_t>(letterIndex(b))]);
}
std::uint8_t tableC(std::uint8_t b) {
  return static_cast<std::uint8_t>(kTableC[static_cast<std::size_t>(letterIndex(b))]);
}

// ---- Spelling character sets ---------------------------------------------------------------------

constexpr auto kVowels = "АЕИОУЫЭаеиоуыэ"_cp866;
constexpr auto kCapitalVowels = "АЕИОУЫЭ"_cp866;
constexpr auto kClosures = "КПТЦЧЩ"_cp866;
constexpr auto kRounded = "ОУоу"_cp866;

bool in(std::string_view set, std::uint8_t b) { return set.find(static_cast<char>(b)) != std::string_view::npos; }

// Target periods (samples) by intonation T, word position M and pitch point k.
constexpr std::uint8_t kIntonation[5][3][7] = {
    {{125, 110, 100, 90, 85, 85, 95}, {100, 100, 95, 95, 100, 100, 100}, {115, 125, 115, 105, 95, 95, 100}},
    {{115, 110, 105, 95, 85, 85, 85}, {85, 115, 110, 105, 100, 100, 100}, {100, 105, 125, 130, 140, 140, 140}},
    {{110, 110, 125, 100, 105, 110, 110}, {110, 115, 115, 110, 105, 110, 115}, {115, 110, 100, 90, 80, 100, 140}},
    {{115, 110, 110, 80, 85, 85, 100}, {110, 110, 105, 105, 105, 105, 105}, {105, 105, 100, 95, 105, 120, 130}},
    {{115, 110, 97, 85, 80, 105, 110}, {105, 100, 100, 87, 82, 100, 120}, {100, 88, 79, 77, 97, 120, 140}},
};

// The transition out of a voiceless consonant is named after its voiced counterpart.
std::uint8_t voicedName(std::uint8_t x) {
  constexpr auto from = "КПТСШФ"_cp866;
  constexpr auto to = "ГБДЗЖВ"_cp866;
  const auto at = from.view().find(static_cast<char>(x));
  return at == std::string_view::npos ? x : static_cast<std::uint8_t>(to[at]);
}

// Names begin at the first character and at every later "_", blank or capital (80h..9Fh).
std::size_t nameCount(std::string_view names) {
  std::size_t n = 0;
  for (std::size_t i = 0; i < names.size(); ++i) {
    const auto b = static_cast<std::uint8_t>(names[i]);
    if (i == 0 || b == '_' || b == ' ' || (b >= 0x80 && b <= 0x9F)) ++n;
  }
  return n;
}

}  // namespace

bool isLetter(std::uint8_t b) { return b >= 0x80 || b == kStress; }

void analysePhrase(std::string_view text, int& T, int& W) {
  T = kStatement;
  bool afterLetter = false;  // the character before the first one counts as a non-letter
  for (const char ch : text) {
    const auto b = static_cast<std::uint8_t>(ch);
    if (isLetter(b)) {
      afterLetter = true;
      continue;
    }
    if (b != ' ') {
      if (b == ',')
        T = kComma;
      else if (b == '?')
        T = kQuestion;
      else if (b == ';')
        T = kSemicolon;
      else if (b == '!')
        T = kExclamation;
      if (afterLetter) ++W;
      return;
    }
    if (afterLetter) ++W;
    afterLetter = false;
  }
  ++W;
}

std::string nextWord(std::string_view& text) {
  std::string word;
  std::size_t i = 0;
  for (; i < text.size() && isLetter(static_cast<std::uint8_t>(text[i])); ++i) {
    const auto b = static_cast<std::uint8_t>(text[i]);
    word.push_back(static_cast<char>(b == kUpperYo || b == kLowerYo ? kLowerYo : lowerCase(b)));
  }
  text.remove_prefix(std::min(text.size(), i + 1));  // the letters and their separator
  return word;
}

namespace {

// The spelling of one word, built from its last letter to its first, so the spelling grows at
// its front: kept reversed and turned round at the end. c is the letter in hand with flags F,
// n its left neighbour with flags Fn, R the flags of the letter written last (its right
// neighbour), s the vowel count since the stress mark (-20 before one is met).
struct Transcriber {
  std::string_view word;
  std::size_t i;  // letters not yet taken; letter i is word[i - 1]
  std::string reversed;
  std::uint8_t c = 0, F = 0, n = kLetterA, Fn = flagsOf(kLetterA), R = 0;
  int s = -20;

  explicit Transcriber(std::string_view w) : word(w), i(w.size()) {}

  // A take with no letter left takes nothing, and the step it belongs to writes nothing.
  bool take() {
    if (i == 0) return false;
    c = static_cast<std::uint8_t>(word[i - 1]);
    --i;
    F = flagsOf(c);
    n = i == 0 ? kLetterA : static_cast<std::uint8_t>(word[i - 1]);
    Fn = flagsOf(n);
    return true;
  }
  void put(std::uint8_t ch) { reversed.push_back(static_cast<char>(ch)); }
  void write() {
    put(c);
    R = F;
  }
  // A consonant that takes its counterpart passes the new voicing on to its left neighbour: F's
  // voiced bit follows the letter written, so мозг is spelt маск and дрозд дрост, as a voiced
  // consonant before a voiceless one must be (with F kept, the г's voicing would reach the з).
  void voicing() {
    if (((F | R) & kUnpaired) == 0 && ((F ^ R) & kVoiced) != 0) {
      c = tableA(c);
      F = static_cast<std::uint8_t>((F & ~kVoiced) | (flagsOf(c) & kVoiced));
    }
  }
  void soften() {
    c = tableB(c);
    F = static_cast<std::uint8_t>(F + 8);  // a dental's 08h carries into 10h: it softens the next
  }
  void vowelForm() {
    R = F;
    c = (s == 1 || i == 0) ? tableB(c) : s == 0 ? tableC(c) : tableA(c);
    put(c);
  }
  // Takes the letter on the left and writes it, softened or as it is.
  void writeNext(bool soft) {
    if (!take()) return;
    if (soft) soften();
    write();
  }

  // ь: the consonant before it, with its voicing, softened.
  void softSign() {
    if (!take()) return;
    voicing();
    soften();
    write();
  }
  void consonant() {
    voicing();
    if (c == n && (R & kVowelClass) == 0 && i > 0) --i;  // a doubled consonant is written once
    if ((F & kDental) && (R & kSoftening)) soften();
    write();
  }
  // е ю я ё: after a consonant they soften it; elsewhere they bring their й.
  void iotatedVowel() {
    vowelForm();
    if ((Fn & kVowelClass) == 0) {
      writeNext(true);
      return;
    }
    put(kLetterJ);
    if (n == kSoftSign || n == kHardSign) {
      --i;  // skip the sign: the consonant before it keeps its hard form
      writeNext(false);
    }
  }
  // о, и before ь: the vowel with a й, the consonant before the sign softened.
  void vowelAfterSoftSign() {
    vowelForm();
    put(kLetterJ);
    --i;
    writeNext(true);
  }
  void vowel() {
    ++s;
    if (F & kIotated) {
      iotatedVowel();
    } else if ((c == kLetterO || c == kLetterI) && n == kSoftSign) {
      vowelAfterSoftSign();
    } else if (c == kLetterI && (Fn & kAlwaysHard)) {
      c = kLetterY;  // и after ж ш ц is said ы
      vowelForm();
      writeNext(false);
    } else if (c == kLetterI && (Fn & kVowelClass) == 0) {
      vowelForm();
      writeNext(true);
    } else {
      vowelForm();
      if ((Fn & kVowelClass) == 0) writeNext(false);  // before a hard vowel it stays as it is
    }
  }

  std::string run() {
    while (i > 0) {
      take();
      if (c == kSoftSign)
        softSign();
      else if (c == kStress)
        s = -1;
      else if ((F & kVowelClass) == 0)
        consonant();
      else
        vowel();
    }
    std::reverse(reversed.begin(), reversed.end());
    return reversed;
  }
};

// The names and pitch periods of a spelling. k is the pitch point the next period is taken at.
struct NameSpeller {
  static constexpr std::uint8_t kR = cp("Р"_cp866), kK = cp("К"_cp866), kH = cp("Х"_cp866), kSh = cp("Ш"_cp866);
  static constexpr auto kOtherClosures = "ПТЦЧЩ"_cp866;

  std::string N;
  std::vector<std::uint8_t> periods;
  int t, m;
  int k = 0;
  std::size_t namesBefore = 0, periodsBefore = 0;

  NameSpeller(int T, int M) : t(std::clamp(T, 0, 4)), m(std::clamp(M, 0, 2)) {}

  void addPeriod() {
    periods.push_back(kIntonation[t][m][k]);
    if (k == 0 || k == 3 || k == 4 || k == 5) ++k;
  }
  // Each piece appended to N brings the periods of its names, in order. A blank inside a
  // transition (after a sign's blank, "б " gives "Б ь") starts a name that has no period of its
  // own, and a piece that starts with no name-starting character (a "/" left in the spelling)
  // brings a period that has no name: then every later name of the word would take its
  // neighbour's period. So each piece is evened out: an extra name repeats the piece's last
  // period, a period without a name is dropped. Where every piece starts its names as it
  // should (all ordinary words) nothing changes.
  void beginPiece() {
    namesBefore = nameCount(N);
    periodsBefore = periods.size();
  }
  void endPiece() {
    const std::size_t names = nameCount(N) - namesBefore;
    while (periods.size() - periodsBefore > names) periods.pop_back();
    while (periods.size() - periodsBefore < names) periods.push_back(periods.back());
  }

  // The sound unit of spelling character x (its capital, a stressed vowel as it is, a soft
  // consonant with its ь), with its closure and aspiration names. Returns x as named and the
  // unit, from which the transition is made.
  std::uint8_t sound(std::uint8_t x, std::string& U, int next) {
    beginPiece();
    if (x >= 0xA0) {
      x = static_cast<std::uint8_t>((x | ((x >> 2) & 0x10)) & 0x9F);  // its capital
      U.push_back(static_cast<char>(x));
    } else if (in(kCapitalVowels, x)) {
      U.push_back(static_cast<char>(x));
      k = 3;  // the stressed vowel
    } else {
      U.push_back(static_cast<char>(x));
      U.push_back(static_cast<char>(kSoftSign));
    }
    addPeriod();

    if (x == kR) {
      N += U;
      N += "_4";
      addPeriod();
    } else if (x == kK || x == kH || x == kSh) {
      if (x == kK) N += ' ';
      N += U;
      if (next >= 0 && in(kRounded, static_cast<std::uint8_t>(next)) && U.size() == 1) N += ':';
      if (x == kK) addPeriod();
    } else if (in(kOtherClosures, x)) {
      N += ' ';
      N += U;
      addPeriod();
    } else {
      N += U;
    }
    endPiece();
    return x;
  }

  // The transition from sound x (unit U) into spelling character y.
  void transition(std::uint8_t x, std::string U, std::uint8_t y) {
    beginPiece();
    const std::uint8_t L = voicedName(x);
    U[0] = static_cast<char>(L);
    if (y < 0xA0) {
      y = lowerCase(y);
      U.push_back(static_cast<char>(y));
      if (in(kVowels, y))
        k = 2;
      else
        U.push_back(static_cast<char>(kSoftSign));
    } else {
      if (y == cp("к"_cp866))
        y = cp("г"_cp866);
      else if (y == cp("п"_cp866))
        y = cp("б"_cp866);
      else if (y == cp("т"_cp866))
        y = cp("д"_cp866);
      U.push_back(static_cast<char>(y));
    }
    if (U.size() > 3) U.resize(3);
    addPeriod();
    if (y == kLetterI) {
      N.push_back(static_cast<char>(L));
      N.push_back(static_cast<char>(kLetterI));
    } else {
      N += U;
    }
    endPiece();
  }

  // A word that does not end on a closure ends with the pause names.
  void ending() {
    if (!N.empty() && in(kClosures, static_cast<std::uint8_t>(N.back()))) return;
    beginPiece();
    N += "_2_4";
    k = 6;
    addPeriod();
    addPeriod();
    endPiece();
  }
};

}  // namespace

std::string transcribeWord(std::string_view word) { return Transcriber(word).run(); }

SpelledNames spellNames(std::string_view spelling, int T, int M) {
  NameSpeller speller(T, M);
  for (std::size_t i = 0; i < spelling.size(); ++i) {
    const bool hasNext = i + 1 < spelling.size();
    std::string U;
    const std::uint8_t x = speller.sound(static_cast<std::uint8_t>(spelling[i]), U,
                                         hasNext ? static_cast<std::uint8_t>(spelling[i + 1]) : -1);
    if (!hasNext) break;
    speller.transition(x, U, static_cast<std::uint8_t>(spelling[i + 1]));
  }
  speller.ending();
  return {std::move(speller.N), std::move(speller.periods)};
}

std::vector<WordNames> textToWords(std::string_view line) {
  std::vector<WordNames> words;
  std::string_view text = line;
  int T = kStatement;
  int W = 0;
  int M = kFirstWord;
  while (!text.empty()) {
    if (W == 0) {
      analysePhrase(text, T, W);
      M = W == 1 ? kLastWord : kFirstWord;
    }
    std::string word = nextWord(text);
    if (word.empty()) continue;
    std::string spelling = transcribeWord(word);
    // A word whose spelling is empty (a lone "/" or sign) enters nothing, not even its pause.
    if (!spelling.empty()) {
      SpelledNames spelled = spellNames(spelling, T, M);
      words.push_back(
          {std::move(word), std::move(spelling), T, M, std::move(spelled.names), std::move(spelled.periods)});
    }
    --W;
    M = W >= 2 ? kMiddleWord : kLastWord;
  }
  return words;
}

}  // namespace phonbase
