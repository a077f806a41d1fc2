// Whole runs and the file mode: each basis file written back byte for byte, read again, a
// missing file that keeps the table, and Esc in either of the mode's menus.
#include "common/speech/attribute.h"
#include "phonbase_fixture.h"
#include "test_basis.h"

namespace {

using namespace phonbase_test;

constexpr const char* kFiles[] = {"phonema.c7", "BASREZ.C7", "phonlen.c7"};  // the menu's order

// From the file mode's first menu: the action, then file 1..3 of the second.
std::string fileModeKeys(bool write, int file) {
  std::string keys = write ? "Down Enter " : "Enter ";
  for (int i = 1; i < file; ++i) keys += "Down ";
  return keys + "Enter ";
}

// The default basis of the build: what is read at start-up is written back unchanged.
TEST_F(PhonbaseTest, FileModeWritesTheSeedsBackByteForByte) {
  const std::filesystem::path seeds = DEFAULT_DATA_DIR;
  for (const char* name : kFiles) std::filesystem::copy_file(seeds / name, dir() / name);
  // Once start-up has read them, the files go: what is found afterwards was written anew.
  actions["wipe"] = [&] {
    for (const char* name : kFiles) std::filesystem::remove(dir() / name);
  };
  // The main menu keeps item 3 after each return.
  const std::string script = act("wipe") + " Down Down Enter " + fileModeKeys(true, 1) + "Enter " +
                             fileModeKeys(true, 2) + "Enter " + fileModeKeys(true, 3) + "Esc";
  ASSERT_EQ(run(script), 0);
  for (const char* name : kFiles) {
    ASSERT_TRUE(std::filesystem::exists(dir() / name)) << name;
    EXPECT_EQ(readFile(dir() / name), readFile(seeds / name)) << name;
  }
}

TEST_F(PhonbaseTest, FileModeReadsEachFileAndShowsTheChosenWord) {
  TestBasis(7).writeTo(dir());
  started();
  const TestBasis other(3);
  other.writeTo(dir());
  keys("Enter " + shot("word.txt") + " Enter");
  phonbase::fileMode(*p);
  EXPECT_EQ(cells(shotLines("word.txt").at(0), 20, 6), "Чтение");
  EXPECT_EQ(Bytes(p->PhonemeNames.begin(), p->PhonemeNames.end()), other.names);
  keys(fileModeKeys(false, 2));
  phonbase::fileMode(*p);
  EXPECT_EQ(Bytes(p->Basis.begin(), p->Basis.begin() + 3 * 128), other.basis);
  EXPECT_EQ(p->Basis[3 * 128], 0) << "the basis is cleared before it is read";
  writeFile(dir() / "phonlen.c7", Bytes(256, 6));
  keys(fileModeKeys(false, 3));
  phonbase::fileMode(*p);
  EXPECT_EQ(p->PhonemeLengths[100], 6);
}

TEST_F(PhonbaseTest, AMissingBasisReadFromTheFileModeKeepsTheBasis) {
  TestBasis(7).writeTo(dir());
  started();
  const auto basis = p->Basis;
  std::filesystem::remove(dir() / "BASREZ.C7");
  keys(fileModeKeys(false, 2) + shot("error.txt") + " x");
  phonbase::fileMode(*p);
  EXPECT_EQ(cells(shotLines("error.txt").at(0), 20, 15), " Файл не открыт");
  EXPECT_EQ(p->Basis, basis);
}

TEST_F(PhonbaseTest, EscInEitherFileMenuDoesNothing) {
  TestBasis(7).writeTo(dir());
  actions["wipe"] = [&] {
    for (const char* name : kFiles) std::filesystem::remove(dir() / name);
  };
  ASSERT_EQ(run(act("wipe") + " Down Down Enter Esc Enter Down Enter Esc " + shot("menu.txt") + " Esc"), 0);
  for (const char* name : kFiles) EXPECT_FALSE(std::filesystem::exists(dir() / name)) << name;
  const auto menu = shotLines("menu.txt");
  EXPECT_EQ(cells(menu.at(6), 11, 2), "→ ");
  EXPECT_EQ(cells(menu.at(0), 20, 40), std::string(40, ' ')) << "the word shown is gone with the screen";
}

}  // namespace

namespace {

using namespace phonbase_test;

// Leaving a mode keeps the description: entering it again shows the same picture.
TEST_F(PhonbaseTest, TheDescriptionOutlivesItsMode) {
  const std::filesystem::path seeds = DEFAULT_DATA_DIR;
  for (const char* name : kFiles) std::filesystem::copy_file(seeds / name, dir() / name);
  ASSERT_EQ(
      run("Down Enter F6 'АОУ' Enter Right " + shot("first.txt") + " Esc Enter " + shot("again.txt") + " Esc Esc"), 0);
  const auto first = shotLines("first.txt");
  const auto again = shotLines("again.txt");
  // The names stand one length apart: each entry is as long as its phoneme's default length.
  const auto lengths = support::readFileBytes(seeds / "phonlen.c7");
  ASSERT_GE(lengths.size(), 3u);
  const int a = speech::kLengthUnits[lengths[0] & 7], o = speech::kLengthUnits[lengths[1] & 7];
  std::string expected = "А" + std::string(static_cast<std::size_t>(a - 1), ' ') + "О" +
                         std::string(static_cast<std::size_t>(o - 1), ' ') + "У";
  EXPECT_EQ(cells(first.at(21), 1, a + o + 1), expected);
  for (std::size_t row = 21; row < 24; ++row) EXPECT_EQ(again.at(row), first.at(row)) << row;
  EXPECT_EQ(cells(again.at(24), 47, 3), "  0") << "the cursor starts at entry 0 again";
}

}  // namespace
