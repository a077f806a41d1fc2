// The block transfers and the six basis operations: partial loads, what saveBasis writes,
// and failures that keep the table or the file as it was.
#include "common/speech/file_blocks.h"
#include "phonbase_fixture.h"
#include "test_basis.h"

namespace {

using namespace phonbase_test;
using namespace phonbase;

class BasisFilesTest : public PhonbaseTest {
 protected:
  void SetUp() override { started("", false); }
};

TEST_F(BasisFilesTest, ShortFilesFillOnlyTheirBytes) {
  // The fills differ from the file bytes and from 0, so a byte shows whether it was read, left
  // alone or cleared. Names and lengths keep their old tail, while the rest of Basis must become 0
  // and not stay 0x11.
  p->PhonemeNames.fill(0xAA);
  p->PhonemeLengths.fill(0xBB);
  p->Basis.fill(0x11);
  Bytes names(1000, 0x33), lengths(10, 0x44), basis(300, 0x55);
  writeFile(dir() / "phonema.c7", names);
  writeFile(dir() / "PHONLEN.C7", lengths);  // names match regardless of case
  writeFile(dir() / "basrez.c7", basis);
  keys("");
  loadNames(*p);
  loadLengths(*p);
  loadBasis(*p);
  for (std::size_t i = 0; i < p->PhonemeNames.size(); ++i) ASSERT_EQ(p->PhonemeNames[i], i < 1000 ? 0x33 : 0xAA) << i;
  for (std::size_t i = 0; i < p->PhonemeLengths.size(); ++i) ASSERT_EQ(p->PhonemeLengths[i], i < 10 ? 0x44 : 0xBB) << i;
  // Phonemes 0 and 1 whole, 44 samples of phoneme 2, the rest cleared.
  for (std::size_t i = 0; i < p->Basis.size(); ++i) ASSERT_EQ(p->Basis[i], i < 300 ? 0x55 : 0) << i;
}

// A phoneme takes 128 bytes, so the size of the saved file is the number of the first starred
// phoneme times 128: 10 * 128 = 1280. With no stars (-1) the save ends after 252 phonemes, 252 *
// 128 = 32256, and stars at 0 leave nothing to save.
TEST_F(BasisFilesTest, SaveBasisStopsAtTheFirstStars) {
  struct Case {
    int starsAt;
    std::size_t bytes;
  } cases[] = {{10, 1280}, {-1, 32256}, {0, 0}, {40, 5120}};
  for (const Case& c : cases) {
    p->PhonemeNames.fill(0);
    // Each byte holds the number of its phoneme, so a block saved from the wrong place shows.
    // Phoneme 200 is stored as -56 and reads back as 200 when compared unsigned.
    for (std::size_t i = 0; i < p->Basis.size(); ++i) p->Basis[i] = static_cast<std::int8_t>(i / 128);
    if (c.starsAt >= 0) speech::setName(p->PhonemeNames, c.starsAt, "***");
    keys("");
    // The passes save over the same file, so the empty result after the 32256-byte one also shows
    // that nothing of a longer old file remains.
    saveBasis(*p);
    const Bytes file = readFile(dir() / "BASREZ.C7");
    ASSERT_EQ(file.size(), c.bytes) << c.starsAt;
    for (std::size_t i = 0; i < file.size(); ++i) ASSERT_EQ(file[i], static_cast<std::uint8_t>(i / 128)) << i;
  }
}

TEST_F(BasisFilesTest, SavesWriteWholeTables) {
  for (std::size_t i = 0; i < p->PhonemeNames.size(); ++i) p->PhonemeNames[i] = static_cast<std::uint8_t>(i * 7);
  for (std::size_t i = 0; i < p->PhonemeLengths.size(); ++i) p->PhonemeLengths[i] = static_cast<std::uint8_t>(i);
  keys("");
  saveNames(*p);
  saveLengths(*p);
  EXPECT_EQ(readFile(dir() / "phonema.c7"), Bytes(p->PhonemeNames.begin(), p->PhonemeNames.end()));
  EXPECT_EQ(readFile(dir() / "phonlen.c7"), Bytes(p->PhonemeLengths.begin(), p->PhonemeLengths.end()));
}

TEST_F(BasisFilesTest, AFailedWriteSaysSoAndKeepsTheOldFile) {
  const Bytes old(1024, 0x77);
  writeFile(dir() / "phonema.c7", old);
  p->PhonemeNames.fill(0x12);
  pc->dos.limitDiskSpace(100);
  keys(shot("error.txt") + " x");
  saveNames(*p);
  EXPECT_EQ(cells(shotLines("error.txt").at(0), 20, 14), " Ошибка записи");
  EXPECT_EQ(readFile(dir() / "phonema.c7"), old);
  EXPECT_EQ(screen().at(0), std::string(80, ' ')) << "the status line is cleared after the key";
  pc->dos.limitDiskSpace(std::nullopt);
}

TEST_F(BasisFilesTest, FailedLoadsLeaveTheTables) {
  TestBasis().writeTo(dir());
  // The tables are first filled by loads that succeed, so a later failed load that cleared or half
  // filled one of them would differ from the copies.
  keys("");
  loadNames(*p);
  loadLengths(*p);
  loadBasis(*p);
  const auto names = p->PhonemeNames;
  const auto lengths = p->PhonemeLengths;
  const auto basis = p->Basis;
  std::filesystem::remove_all(dir() / "phonema.c7");
  std::filesystem::remove_all(dir() / "phonlen.c7");
  std::filesystem::create_directory(dir() / "phonlen.c7");  // a folder is no file
  std::filesystem::remove_all(dir() / "BASREZ.C7");
  // One picture and one key for each failing load, in the order of the calls: the picture is taken
  // while the message is up, and x lets that load return.
  keys(shot("1.txt") + " x " + shot("2.txt") + " x " + shot("3.txt") + " x");
  loadNames(*p);
  loadLengths(*p);
  loadBasis(*p);
  for (const char* name : {"1.txt", "2.txt", "3.txt"})
    EXPECT_EQ(cells(shotLines(name).at(0), 20, 15), " Файл не открыт") << name;
  EXPECT_EQ(p->PhonemeNames, names);
  EXPECT_EQ(p->PhonemeLengths, lengths);
  EXPECT_EQ(p->Basis, basis);
}

TEST_F(BasisFilesTest, BlockTransfersReportTheirCodes) {
  writeFile(dir() / "some.dat", Bytes{1, 2, 3, 4, 5});
  std::array<std::uint8_t, 8> buffer{};
  std::uint16_t count = 8;
  EXPECT_EQ(speech::readFileBlock(pc->dos, "SOME.DAT", buffer, 0, count), speech::kFileDone);
  EXPECT_EQ(count, 5) << "a shorter file is no error";
  // count goes in as the bytes wanted and comes out as the bytes read, so it is set again before
  // the next call.
  count = 8;
  EXPECT_EQ(speech::readFileBlock(pc->dos, "none.dat", buffer, 0, count), speech::kFileNotOpened);
  EXPECT_EQ(count, 8);
  count = 8;
  EXPECT_EQ(speech::readFileBlock(pc->dos, "some.dat", buffer, 0x80000000u, count), speech::kFileSeekFailed);
  // Into DOS memory: the offset wraps within the segment.
  count = 5;
  // The five bytes go to 0xFFFE, 0xFFFF, 0x0000, 0x0001 and 0x0002, so 2 lies at the top of the
  // segment and 5 at offset 2. The write below takes them back over the same wrap.
  EXPECT_EQ(speech::readFileBlock(pc->dos, "some.dat", p->WorkBuffer.at(0xFFFE), 0, count), speech::kFileDone);
  EXPECT_EQ(p->WorkBuffer.u8(0xFFFF), 2);
  EXPECT_EQ(p->WorkBuffer.u8(0x0002), 5);
  EXPECT_EQ(speech::writeFileBlock(pc->dos, "out.dat", p->WorkBuffer.at(0xFFFE), 5), speech::kFileDone);
  EXPECT_EQ(readFile(dir() / "out.dat"), (Bytes{1, 2, 3, 4, 5}));
  EXPECT_EQ(speech::writeFileBlock(pc->dos, "nofolder/out.dat", Bytes{1}), speech::kFileNotOpened);
}

}  // namespace
