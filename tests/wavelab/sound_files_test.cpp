/*
 * Exercises loading and saving of signal files through the program's own state, with the files in
 * the fixture's directory. A test fills ArrayX, places the cursor or the two pointers, names a
 * file and queues keys, then calls loadSignalFile or saveSignalFile and compares samples, file
 * bytes or screen text. Loading writes from the cursor on in blocks of 64 samples, saving takes
 * runs of 512 from the first pointer. Keys are queued before the call because the answer and the
 * error pause are read inside it.
 */
#include <fstream>
#include <vector>

#include "common/ui/text.h"
#include "wavelab_fixture.h"

namespace {

using namespace wavelab;

class SoundFilesTest : public WavelabFixture {
 protected:
  // The screen's first line while an error message is up: a shot taken at the pause's key poll.
  std::string shownMessage() { return firstLine(dir() / "message.txt"); }
  void writeFile(const std::string& name, const std::vector<std::uint8_t>& bytes) {
    // The stream is a temporary, so the file is flushed and closed when this statement ends,
    // before a load opens it.
    std::ofstream(dir() / name, std::ios::binary)
        .write(reinterpret_cast<const char*>(bytes.data()), static_cast<std::streamsize>(bytes.size()));
  }
  // A file that cannot be opened gives an empty vector, not an error.
  std::vector<std::uint8_t> readFile(const std::string& name) {
    std::ifstream in(dir() / name, std::ios::binary);
    return {std::istreambuf_iterator<char>(in), {}};
  }
  static std::vector<std::uint8_t> ramp(std::size_t bytes) {
    std::vector<std::uint8_t> b(bytes);
    // Neighbouring bytes differ by 7 modulo 256, so no sample made of two of them can equal the -5
    // (bytes FB FF) that marks untouched samples in the load test.
    for (std::size_t i = 0; i < bytes; ++i) b[i] = static_cast<std::uint8_t>(i * 7 + 3);
    return b;
  }
  // Columns count from 1: sample 1000 is window 512, column 489. The window start is a multiple of
  // 512 here.
  void cursorAt(int sample) {
    w->WindowStart = static_cast<std::int16_t>(sample / 512 * 512);
    w->CursorColumn = static_cast<std::int16_t>(sample % 512 + 1);
  }
  // The stretch holds p2 - p1 samples, so equal pointers mean an empty one.
  void mark(int p1, int p2) {
    w->Pointers[1] = static_cast<std::int16_t>(p1);
    w->Pointers[2] = static_cast<std::int16_t>(p2);
    w->PointerCount = 2;
  }
};

// A block is 128 bytes, and the region ends at 24064 = 376 blocks. The 60,000-byte file has 468
// whole blocks, so the limit, not the file, ends that load.
TEST_F(SoundFilesTest, LoadReadsWholeBlocksUpToTheWorkingRegionEnd) {
  struct Case {
    std::size_t fileBytes;
    int start;
    int endLoaded;  // samples [start, endLoaded) replaced
  } cases[] = {
      {1000, 100, 548},                         // 7 blocks of 64 samples, the 104-byte tail ignored
      {4096, 24000, 24064},                     // room for one block only
      {4096, 24100, 24100},                     // cursor in page 48: nothing
      {128, 0, 64},         {60000, 0, 24064},  // a long file is cut at sample 24063
  };
  for (const auto& c : cases) {
    // Refilled for each case, since samples loaded by the previous one would otherwise remain.
    fill([](int) { return std::int16_t{-5}; });
    const auto bytes = ramp(c.fileBytes);
    writeFile("sig.dat", bytes);
    w->FileName = "SIG.DAT";  // names are matched case-insensitively
    cursorAt(c.start);
    loadSignalFile(*w);
    for (int i = 0; i < kArraySamples; ++i) {
      const auto got = w->ArrayX.get(static_cast<std::uint32_t>(i));
      if (i >= c.start && i < c.endLoaded) {
        const std::size_t b = 2 * static_cast<std::size_t>(i - c.start);
        ASSERT_EQ(got, static_cast<std::int16_t>(bytes[b] | (bytes[b + 1] << 8))) << c.start << " " << i;
      } else {
        ASSERT_EQ(got, -5) << c.start << " " << i;
      }
    }
    EXPECT_NE(statusLine().find(" Поз. " + ui::rightAligned(c.start, 5) + ":" + ui::rightAligned(c.endLoaded, 5)),
              std::string::npos)
        << statusLine();
  }
}

// Saved from P1 in whole runs of 512 samples, loaded back at the same place.
TEST_F(SoundFilesTest, SaveThenLoadRestoresTheSamples) {
  fill([](int i) { return static_cast<std::int16_t>(i * 37 - 20000); });
  mark(1000, 1700);  // 700 samples: two runs
  w->FileName = "take1";
  keys("y");
  saveSignalFile(*w);
  ASSERT_EQ(readFile("take1").size(), 2048u);
  fill([](int) { return std::int16_t{0}; });
  cursorAt(1000);
  loadSignalFile(*w);
  // Samples 1700 to 2023 come back too: the second run is saved whole, past P2.
  for (int i = 0; i < kArraySamples; ++i)
    ASSERT_EQ(w->ArrayX.get(static_cast<std::uint32_t>(i)),
              i >= 1000 && i < 2024 ? static_cast<std::int16_t>(i * 37 - 20000) : 0)
        << i;
}

// Sizes round up to whole runs of 1,024 bytes: 513 samples need two runs, 2,048 bytes.
TEST_F(SoundFilesTest, SaveNeedsAStretchANameAndYes) {
  struct Case {
    int p1, p2;
    const char* name;
    const char* answer;
    std::size_t bytes;  // 0: no file
  } cases[] = {
      {0, 1, "f1", "Y", 1024},                          // one sample: a whole run
      {0, 513, "f2", "y", 2048}, {5, 5, "f3", "y", 0},  // empty stretch
      {9, 5, "f4", "y", 0},                             // P2 < P1
      {0, 100, "f5", "n", 0},
  };
  for (const auto& c : cases) {
    mark(c.p1, c.p2);
    w->FileName = c.name;
    keys(c.answer);
    saveSignalFile(*w);
    EXPECT_EQ(std::filesystem::exists(dir() / c.name) ? readFile(c.name).size() : 0u, c.bytes) << c.name;
  }
}

// The last run passes the end of the array: silence fills it, nothing from beyond the block.
TEST_F(SoundFilesTest, SavePastTheArrayEndFillsWithSilence) {
  fill([](int) { return std::int16_t{0x1111}; });
  mark(24500, 24575);
  w->FileName = "tail";
  keys("y");
  saveSignalFile(*w);
  const auto bytes = readFile("tail");
  ASSERT_EQ(bytes.size(), 1024u);
  // The array has 24576 - 24500 = 76 samples left, 152 bytes of 0x11; the other 872 bytes of the
  // run are zero.
  for (std::size_t i = 0; i < 1024; ++i) EXPECT_EQ(bytes[i], i < 2 * 76 ? 0x11 : 0x00) << i;
}

TEST_F(SoundFilesTest, FailuresAreReportedAndChangeNothing) {
  fill([](int) { return std::int16_t{42}; });
  cursorAt(0);
  struct Case {
    const char* what;
    std::function<void()> prepare;
    std::function<void()> act;
    const char* message;
  } cases[] = {
      {"missing file", [&] { keys("shot:" + (dir() / "message.txt").string() + " Space"); },
       [&] {
         w->FileName = "nothere";
         loadSignalFile(*w);
       },
       "Файл не открыт"},
      {"shorter than a block",
       [&] {
         writeFile("short", ramp(100));
         keys("shot:" + (dir() / "message.txt").string() + " Space");
       },
       [&] {
         w->FileName = "short";
         loadSignalFile(*w);
       },
       "короче"},
      {"disk full",
       [&] {
         writeFile("old", ramp(300));
         // The 600 samples need two runs, 2,048 bytes, which cannot fit in 500. The limit is set
         // here, when the case runs, so the earlier cases are not affected.
         pc.dos.limitDiskSpace(500);
         keys("y wait:100 shot:" + (dir() / "message.txt").string() + " Space");
       },
       [&] {
         mark(0, 600);
         w->FileName = "old";
         saveSignalFile(*w);
       },
       "Ошибка записи"},
  };
  for (const auto& c : cases) {
    // Without this, a shot left by the previous case could be read as this one's message.
    std::filesystem::remove(dir() / "message.txt");
    c.prepare();
    c.act();
    EXPECT_NE(shownMessage().find(c.message), std::string::npos) << c.what << ": " << shownMessage();
    for (int i = 0; i < kArraySamples; ++i) ASSERT_EQ(w->ArrayX.get(static_cast<std::uint32_t>(i)), 42) << c.what;
  }
  pc.dos.limitDiskSpace(std::nullopt);
  EXPECT_EQ(readFile("old"), ramp(300));  // the old file is intact
}

}  // namespace
