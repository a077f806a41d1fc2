// The file-failure messages with their wait, and the end of a run on a start-up file.
#include <gtest/gtest.h>

#include <fstream>
#include <string>
#include <vector>

#include "common/ui/file_failure.h"
#include "common/ui/startup_file.h"
#include "common/ui/text.h"
#include "pc/cp866.h"
#include "pc/libraries/graph.h"
#include "text_screen_fixture.h"

namespace {

using pc::operator""_cp866;

class FileMessagesTest : public TextScreenFixture {
 protected:
  // The status line as the phoneme editor has it: cut and padded to 40 columns from column 20.
  void show(std::string_view text) {
    shown.emplace_back(text);
    ui::showStatus(crt, text, ui::StatusVariant{40, true, 15, 0, 20});
  }
  void waitForKey() {
    seenWhileWaiting = cells(20, 1, 40);
    ++waits;
    crt.readKey();
  }
  std::vector<std::string> shown;
  std::string seenWhileWaiting;
  int waits = 0;
};

TEST_F(FileMessagesTest, EachCodeShowsItsMessageWaitsAndClears) {
  struct Case {
    ui::FileFailure code;
    std::string message;
  } cases[] = {
      {ui::FileFailure::NotOpened, " Файл не открыт"_cp866.str()},
      {ui::FileFailure::WriteError, " Ошибка записи"_cp866.str()},
      {ui::FileFailure::ReadError, " Ошибка чтения"_cp866.str()},
      {ui::FileFailure::SeekError, " Ошибка"_cp866.str()},
  };
  for (const auto& c : cases) {
    shown.clear();
    waits = 0;
    keys("x");
    ui::showFileFailure(
        c.code, [this](std::string_view t) { show(t); }, [this] { waitForKey(); });
    EXPECT_EQ(shown, (std::vector<std::string>{c.message, ""}));
    EXPECT_EQ(waits, 1);
    EXPECT_EQ(seenWhileWaiting, c.message + std::string(40 - c.message.size(), ' '));
    EXPECT_EQ(cells(20, 1, 40), std::string(40, ' '));  // cleared after the key
  }
}

TEST_F(FileMessagesTest, NoFailureShowsNothingAndDoesNotWait) {
  for (const auto code : {ui::FileFailure::None, static_cast<ui::FileFailure>(9)}) {
    ui::showFileFailure(
        code, [this](std::string_view t) { show(t); }, [this] { waitForKey(); });
    EXPECT_TRUE(shown.empty());
    EXPECT_EQ(waits, 0);
  }
}

// A missing file, a short one and a long one: the two failures end the run with the file layer's
// error number, the text screen back and the message on it; a long file is read up to the record.
TEST_F(FileMessagesTest, StartupRecordMissingShortOrLong) {
  struct Case {
    const char* name;
    int fileBytes;  // -1: no file
    int exitCode;   // 0: read
    std::string message;
  } cases[] = {
      {"git", -1, 2, "Файл git не найден"_cp866.str()},
      {"git", 127, 100, "Файл git короче 128 байт"_cp866.str()},
      {"git", 128, 0, ""},
      {"git", 300, 0, ""},
  };
  for (const auto& c : cases) {
    std::filesystem::remove(dir() / c.name);
    if (c.fileBytes >= 0) {
      std::ofstream out(dir() / c.name, std::ios::binary);
      for (int i = 0; i < c.fileBytes; ++i) out.put(static_cast<char>(i + 1));
    }
    pc::Graph graph(pc);
    int driver = 0, mode = 0;
    graph.initGraph(driver, mode);
    const pc::FarPtr at{0x5000, 0};
    for (int i = 0; i < 300; ++i) pc.mem.at(0x5000, static_cast<std::uint16_t>(i)) = 0xEE;
    int code = 0;
    ::testing::internal::CaptureStderr();
    try {
      ui::readStartupRecord(pc, graph, crt, c.name, at, 128);
    } catch (const pc::ProgramExit& e) {
      code = e.code;
    }
    const std::string stderrText = ::testing::internal::GetCapturedStderr();
    EXPECT_EQ(code, c.exitCode) << c.fileBytes;
    if (c.exitCode != 0) {
      EXPECT_FALSE(graph.active());
      EXPECT_EQ(cells(1, 1, static_cast<int>(c.message.size())), c.message);
      EXPECT_EQ(stderrText, pc::cp866ToUtf8(c.message) + "\n");
    } else {
      EXPECT_TRUE(graph.active());
      EXPECT_EQ(pc.mem.at(0x5000, 127), 128);
      EXPECT_EQ(pc.mem.at(0x5000, 128), 0xEE);  // nothing past the record
      EXPECT_EQ(stderrText, "");
    }
    if (graph.active()) graph.closeGraph();
  }
}

}  // namespace
