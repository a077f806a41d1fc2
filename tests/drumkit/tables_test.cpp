// The pure parts: tempo arithmetic, the key lookup, the figures at start, the block commands.
#include <gtest/gtest.h>

#include <string>

#include "drumkit/block.h"
#include "drumkit/tempo.h"
#include "drumkit/voices.h"

namespace drumkit {
namespace {

// The expected delays are 7300 / tempo in milliseconds, rounded to the nearest whole number: 7300
// / 120 = 60.83 gives 61. The field is three characters wide, so a short tempo gets leading zeros
// and a four-digit one keeps its first three digits: 1000 and 1005 both show 100.
TEST(Tempo, StepDelayAndFieldText) {
  struct Case {
    std::uint16_t tempo;
    std::uint16_t delayMs;
    const char* field;
  };
  const Case cases[] = {
      {120, 61, "120"}, {1, 7300, "001"}, {5, 1460, "005"},
      {6, 1217, "006"}, {73, 100, "073"}, {146, 50, "146"},  // 50.0 exactly
      {292, 25, "292"},                                      // 25.0
      {584, 13, "584"},                                      // 12.5: halves away from zero
      {999, 7, "999"},  {1000, 7, "100"}, {1005, 7, "100"},
  };
  for (const auto& c : cases) {
    EXPECT_EQ(computeStepDelay(c.tempo), c.delayMs) << c.tempo;
    const auto digits = tempoDigits(c.tempo);
    EXPECT_EQ(std::string(digits.begin(), digits.end()), c.field) << c.tempo;
  }
}

// Several keys may share one voice, as 'P', '{' and '}' do for B. A code that no key string holds
// has to give an empty optional, not a default voice.
TEST(Voices, KeyLookupFollowsTheKeyStrings) {
  const KeyStrings keys = defaultKeyStrings();
  struct Case {
    int code;
    std::optional<char> voice;
  };
  // Codes beyond one byte must be compared whole. 500 + 'Q' is 581, whose low eight bits are 69,
  // the code of 'E': a lookup that narrowed it would answer voice M.
  const Case cases[] = {
      {' ', 'A'},
      {'P', 'B'},
      {'{', 'B'},
      {'}', 'B'},
      {'F', 'C'},
      {'G', 'C'},
      {'Q', 'D'},
      {'W', 'D'},
      {'Y', 'E'},
      {'T', 'F'},
      {'R', 'G'},
      {'Z', 'H'},
      {'N', 'H'},
      {'H', 'I'},
      {'O', 'J'},
      {'L', 'K'},
      {'M', 'L'},
      {'~', 'L'},
      {'E', 'M'},
      {'C', 'M'},
      {'q', std::nullopt},  // codes arrive upper-cased; a lower-case code matches nothing
      {'B', std::nullopt},
      {'1', std::nullopt},
      {0, std::nullopt},
      {13, std::nullopt},
      {254, std::nullopt},
      {255, std::nullopt},
      {500 + 'Q', std::nullopt},
      {577, std::nullopt},
  };
  for (const auto& c : cases) EXPECT_EQ(findVoiceForKey(keys, c.code), c.voice) << c.code;
}

TEST(Voices, DefaultFigures) {
  Figures figures{};
  setDefaultFigures(figures);
  EXPECT_EQ(std::string(figures[0].steps.begin(), figures[0].steps.end()), "M*C*H*C*D*HIH*H*M*HMH*H*I*I*K***");
  EXPECT_EQ(std::string(figures[1].steps.begin(), figures[1].steps.end()), "D***C**CD***C**CD***C**CD***C**C");
  EXPECT_EQ(std::string(figures[9].steps.begin(), figures[9].steps.end()), "M*C*H*C*D*HIH*H*M*M*H*C*A*HIH*I*");
  for (int f = 0; f < kFigureCount; ++f) {
    // barEnd counts from 1 and is itself played, so 32 means the full figure.
    EXPECT_EQ(figures[f].barEnd, f == 8 ? 25 : 32) << f;
    // Looks at every step of each figure, including those past barEnd, so one left at zero fails
    // here.
    for (char c : figures[f].steps) EXPECT_TRUE(c == kRest || (c >= 'A' && c <= 'M')) << f;
  }
  // Figure 8 plays 25 steps; what follows is rests.
  for (int k = 26; k <= 32; ++k) EXPECT_EQ(figures[8].step(k), kRest);
}

// Block commands on figure 0 = "ABCDEFGHIJKLM*******************" unless a case says otherwise.
struct BlockCase {
  const char* name;
  int f7Figure, f7Marker;  // F7 in this figure at this step
  int f8Figure, f8Marker;  // then F8
  int commandFigure, commandMarker;
  char command;  // 'C' copy, 'M' move, 'D' delete
  // Also the result expected of the command itself, which must refuse a block that F8 cleared.
  bool defined;  // after F8
  const char* figure0;
  // Empty means that figure 1 is not compared.
  const char* figure1;
  // Compared only after a copy or move of a defined block.
  int blockStart, blockLength;  // after the command
};

// Step k holds the k-th letter, counting from 1, so a result string shows which source step landed
// where. Steps 14 to 32 are rests.
Figures lettered() {
  Figures figures{};
  for (auto& f : figures) f.steps.fill(kRest);
  const std::string s = "ABCDEFGHIJKLM";
  for (std::size_t i = 0; i < s.size(); ++i) figures[0].steps[i] = s[i];
  return figures;
}

TEST(Block, CommandsOnATableOfCases) {
  // The overlapping rows fix the order of work. ABCD copied from step 1 to step 3 must give
  // ABABCD; copying in place from the front would reread steps already written and give ABABAB.
  // For a move the source has to be cleared before the letters are written, or steps 3 and 4 would
  // be wiped again.
  const BlockCase cases[] = {
      {"copy within", 0, 2, 0, 4, 0, 20, 'C', true, "ABCDEFGHIJKLM******BCD**********", "", 20, 3},
      {"copy to another figure", 0, 1, 0, 3, 1, 5, 'C', true, "ABCDEFGHIJKLM*******************",
       "****ABC*************************", 5, 3},
      {"copy cut at step 32", 0, 1, 0, 5, 0, 30, 'C', true, "ABCDEFGHIJKLM****************ABC", "", 30, 3},
      {"copy overlapping forward", 0, 1, 0, 4, 0, 3, 'C', true, "ABABCDGHIJKLM*******************", "", 3, 4},
      {"copy overlapping backward", 0, 3, 0, 6, 0, 1, 'C', true, "CDEFEFGHIJKLM*******************", "", 1, 4},
      {"move overlapping", 0, 1, 0, 4, 0, 3, 'M', true, "**ABCDGHIJKLM*******************", "", 3, 4},
      {"move to another figure", 0, 2, 0, 3, 1, 1, 'M', true, "A**DEFGHIJKLM*******************",
       "BC******************************", 1, 2},
      {"delete", 0, 2, 0, 4, 0, 9, 'D', true, "A***EFGHIJKLM*******************", "", 0, 0},
      {"F8 at the start clears", 0, 4, 0, 4, 0, 9, 'C', false, "ABCDEFGHIJKLM*******************", "", 4, 0},
      {"F8 before the start clears", 0, 4, 0, 2, 0, 9, 'C', false, "ABCDEFGHIJKLM*******************", "", 4, 0},
      {"F8 in another figure clears", 0, 2, 1, 6, 0, 9, 'D', false, "ABCDEFGHIJKLM*******************", "", 2, 0},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.name);
    Figures figures = lettered();
    Block block;
    markBlockStartAt(block, c.f7Figure, c.f7Marker);
    // F8 must come after F7 in the same figure, so the shortest block has two steps.
    EXPECT_EQ(markBlockEndAt(block, c.f8Figure, c.f8Marker), c.defined);
    bool done = false;
    if (c.command == 'D')
      done = deleteBlockSteps(figures, block);
    else
      done = copyBlockTo(figures, block, c.commandFigure, c.commandMarker, c.command == 'M');
    EXPECT_EQ(done, c.defined);
    EXPECT_EQ(std::string(figures[0].steps.begin(), figures[0].steps.end()), c.figure0);
    if (*c.figure1) {
      EXPECT_EQ(std::string(figures[1].steps.begin(), figures[1].steps.end()), c.figure1);
    }
    if (c.defined && c.command != 'D') {
      // After a copy or move the block lies on its new place, and a further command would act on
      // the steps just written.
      EXPECT_EQ(block.figure, c.commandFigure);
      EXPECT_EQ(block.start, c.blockStart);
      EXPECT_EQ(block.length, c.blockLength);
      // end is inclusive: the copy cut at step 32 starts at 30, keeps 3 steps and ends at 32.
      EXPECT_EQ(block.end, c.blockStart + c.blockLength - 1);
    }
    // Deleting uses the block up, and a block already cleared by F8 stays undefined.
    if (c.command == 'D') {
      EXPECT_FALSE(block.defined);
    }
  }
}

TEST(Block, StartMovedByF7AfterDefinition) {
  // F7 alone keeps the block defined with its old length: a copy then takes the new start.
  Figures figures = lettered();
  Block block;
  markBlockStartAt(block, 0, 1);
  ASSERT_TRUE(markBlockEndAt(block, 0, 3));
  markBlockStartAt(block, 0, 5);
  EXPECT_TRUE(block.defined);
  // The length is still 3 from steps 1 to 3, so the copy takes E, F and G from steps 5 to 7.
  copyBlockTo(figures, block, 0, 20, false);
  EXPECT_EQ(std::string(figures[0].steps.begin(), figures[0].steps.end()), "ABCDEFGHIJKLM******EFG**********");

  // Moved so far that start + length - 1 passes step 32: only the steps up to 32 are taken.
  Figures f2 = lettered();
  // Marks the last two steps, which would otherwise be rests and leave no trace in the result.
  f2[0].step(31) = 'X';
  f2[0].step(32) = 'Y';
  Block b2;
  markBlockStartAt(b2, 0, 1);
  ASSERT_TRUE(markBlockEndAt(b2, 0, 5));
  markBlockStartAt(b2, 0, 31);
  // Five steps from 31 would reach 35, so only X and Y move, to steps 14 and 15, and their old
  // places become rests.
  copyBlockTo(f2, b2, 0, 14, true);
  EXPECT_EQ(std::string(f2[0].steps.begin(), f2[0].steps.end()), "ABCDEFGHIJKLMXY*****************");
  // The block shrinks to what was really moved, from 5 steps to 2.
  EXPECT_EQ(b2.length, 2);
  EXPECT_EQ(b2.end, 15);
}

}  // namespace
}  // namespace drumkit
