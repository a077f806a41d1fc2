// Whole runs through the runner: how a run ends and which exit code the process gets.
#include <gtest/gtest.h>
#include <unistd.h>

#include <filesystem>
#include <fstream>
#include <string>
#include <vector>

#include "host/runner.h"
#include "pc/libraries/crt.h"
#include "pc/pc.h"

namespace {

// Waits for keys and writes a file; 'q' quits with code 7.
int keyEcho(pc::Pc& pc, std::span<const std::string>) {
  auto h = pc.dos.create("echo.txt");
  std::string typed;
  for (;;) {
    const pc::Key k = pc.readKey();
    if (k.ch == 'q') {
      const std::vector<std::uint8_t> bytes(typed.begin(), typed.end());
      pc.dos.write(h.value, bytes);
      pc.dos.close(h.value);
      pc.dos.exit(7);
    }
    typed += static_cast<char>(k.ch);
  }
}

int run(std::vector<std::string> args) {
  args.insert(args.begin(), "probe");
  std::vector<char*> argv;
  for (auto& a : args) argv.push_back(a.data());
  return host::runProgram("probe", keyEcho, static_cast<int>(argv.size()), argv.data());
}

class Runner : public ::testing::Test {
 protected:
  void SetUp() override {
    old = std::filesystem::current_path();
    dir = std::filesystem::temp_directory_path() /
          ("runner_test_" + std::to_string(::getpid()) + "_" +
           std::string(::testing::UnitTest::GetInstance()->current_test_info()->name()));
    std::filesystem::remove_all(dir);
    std::filesystem::create_directories(dir);
    std::filesystem::current_path(dir);
  }
  void TearDown() override {
    std::filesystem::current_path(old);
    std::filesystem::remove_all(dir);
  }
  std::filesystem::path old, dir;
};

TEST_F(Runner, ExitCodesOfTheWaysARunEnds) {
  EXPECT_EQ(run({"--headless", "--keys", "a b q"}), 7);
  std::ifstream in(dir / "echo.txt");
  EXPECT_EQ(std::string(std::istreambuf_iterator<char>(in), {}), "ab");
  EXPECT_EQ(run({"--headless", "--keys", "a"}), 0);  // script spent while waiting
  EXPECT_EQ(run({"--headless", "--max-seconds", "2", "--keys", "a wait:5000"}), 124);
  EXPECT_EQ(run({"--frobnicate"}), 2);
  EXPECT_EQ(run({"--headless", "--keys", "F1 Flop"}), 2);                 // bad item, before the program starts
  EXPECT_EQ(run({"--headless", "--keys", "'\xE4\xB8\xAD\xC3\xA9'"}), 2);  // characters with no CP866 code
  EXPECT_EQ(run({"--headless", "--script", dir.string()}), 2);            // a folder is no script
  EXPECT_EQ(run({"--headless", "--script", "missing.keys"}), 2);
  EXPECT_EQ(run({"--help"}), 0);
}

// Says why it cannot start and ends, reading no key (as a program missing what it needs does).
int refusesToStart(pc::Pc& pc, std::span<const std::string>) {
  pc::Crt crt(pc);
  crt.writeLn("cannot start");
  return 5;
}

std::string fileText(const std::filesystem::path& file) {
  std::ifstream in(file);
  return {std::istreambuf_iterator<char>(in), {}};
}

TEST_F(Runner, ShotsLeftWhenTheProgramExitsShowTheScreenItLeft) {
  std::vector<std::string> args = {"probe", "--headless", "--keys", "shot:a.txt Esc wait:500 shot:b.png shot:c.txt"};
  std::vector<char*> argv;
  for (auto& a : args) argv.push_back(a.data());
  EXPECT_EQ(host::runProgram("probe", refusesToStart, static_cast<int>(argv.size()), argv.data()), 5);
  EXPECT_EQ(fileText(dir / "a.txt").rfind("cannot start", 0), 0u);
  // The key and the wait between are dropped; the later shots are taken all the same.
  EXPECT_EQ(fileText(dir / "c.txt"), fileText(dir / "a.txt"));
  EXPECT_GT(std::filesystem::file_size(dir / "b.png"), 0u);
}

TEST_F(Runner, ARunEndedFromOutsideTakesNoShotsLeft) {
  EXPECT_EQ(run({"--headless", "--max-seconds", "1", "--keys", "wait:5000 shot:late.txt"}), 124);
  EXPECT_FALSE(std::filesystem::exists(dir / "late.txt"));
}

TEST_F(Runner, FileOfARunEndedFromOutsideIsNotLeftHalfWritten) {
  EXPECT_EQ(run({"--headless", "--keys", "a b"}), 0);
  EXPECT_FALSE(std::filesystem::exists(dir / "echo.txt"));
}

}  // namespace

namespace {

// Leaves an IRQ 7 handler installed and unmasked, and its memory allocated, as a program may.
int leavesHandlerBehind(pc::Pc& pc, std::span<const std::string>) {
  pc.dos.allocate(4096);
  pc.machine.setVector(0x0F, pc.installHandler("left-behind", [&pc](pc::Regs&) { pc.out(0x20, 0x20); }));
  pc.out(0x21, 0x3C);
  return 3;
}

TEST(RunOnMachine, ProgramsLeaveNoVectorMaskOrMemoryBehind) {
  pc::Pc pc;
  pc.out(0x21, 0xBC);
  const pc::FarPtr irq7 = pc.machine.vector(0x0F);
  const std::uint32_t free = pc.dos.freeBytes();
  EXPECT_EQ(host::runOnMachine(pc, leavesHandlerBehind, {}), 3);
  EXPECT_EQ(pc.machine.vector(0x0F), irq7);
  EXPECT_EQ(pc.pic.mask(), 0xBC);
  EXPECT_EQ(pc.dos.freeBytes(), free);
}

}  // namespace
