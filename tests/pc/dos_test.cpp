// DOS file and memory services in a temporary work folder.
#include <gtest/gtest.h>

#include <filesystem>
#include <fstream>
#include <string>
#include <vector>

#include "pc/cp866.h"
#include "pc/pc.h"

namespace fs = std::filesystem;

namespace {

class DosFiles : public ::testing::Test {
 protected:
  void SetUp() override {
    dir = fs::temp_directory_path() /
          ("dos_test_" + std::to_string(::testing::UnitTest::GetInstance()->random_seed()) + "_" +
           ::testing::UnitTest::GetInstance()->current_test_info()->name());
    fs::remove_all(dir);
    fs::create_directories(dir);
    cfg.workDir = dir;
  }
  void TearDown() override { fs::remove_all(dir); }
  void put(const std::string& name, const std::string& bytes) { std::ofstream(dir / name, std::ios::binary) << bytes; }
  std::string get(const std::string& name) {
    std::ifstream in(dir / name, std::ios::binary);
    return {std::istreambuf_iterator<char>(in), {}};
  }
  fs::path dir;
  pc::PcConfig cfg;
};

TEST_F(DosFiles, OpensCaseInsensitivelyAndReadsFullAndShort) {
  put("PARAM.TAB", "abcdef");
  pc::Pc pc(cfg);
  auto h = pc.dos.open("param.tab", pc::OpenMode::Read);
  ASSERT_TRUE(h.ok());
  std::vector<std::uint8_t> buf(4);
  auto r = pc.dos.read(h.value, buf);
  EXPECT_EQ(r.value, 4);
  r = pc.dos.read(h.value, buf);
  EXPECT_TRUE(r.ok());
  EXPECT_EQ(r.value, 2);  // short read at the end
  r = pc.dos.read(h.value, buf);
  EXPECT_EQ(r.value, 0);
  EXPECT_EQ(pc.dos.size(h.value).value, 6u);
  EXPECT_EQ(pc.dos.close(h.value), pc::DosError::None);
  EXPECT_EQ(pc.dos.close(h.value), pc::DosError::InvalidHandle);
  EXPECT_EQ(pc.dos.read(99, buf).error, pc::DosError::InvalidHandle);
  EXPECT_EQ(pc.dos.open("missing.dat", pc::OpenMode::Read).error, pc::DosError::FileNotFound);
}

TEST_F(DosFiles, ReadsIntoDosMemoryWrappingInTheSegment) {
  put("x.bin", std::string("\x01\x02\x03\x04", 4));
  pc::Pc pc(cfg);
  auto h = pc.dos.open("X.BIN", pc::OpenMode::Read);
  ASSERT_TRUE(h.ok());
  EXPECT_EQ(pc.dos.read(h.value, pc::FarPtr{0x2000, 0xFFFE}, 4).value, 4);
  EXPECT_EQ(pc.mem.at(0x2FFFF), 0x02);
  EXPECT_EQ(pc.mem.at(0x20001), 0x04);
}

TEST_F(DosFiles, CyrillicNamesMatchAcrossCase) {
  put("Звук.dat", "z");
  pc::Pc pc(cfg);
  EXPECT_TRUE(pc.dos.exists(pc::utf8ToCp866("зВУК.DAT")));
}

TEST_F(DosFiles, ReplacementIsWholeOrNotAtAll) {
  put("sig.dat", "old contents");
  pc::Pc pc(cfg);
  auto h = pc.dos.create("SIG.DAT");
  ASSERT_TRUE(h.ok());
  const std::vector<std::uint8_t> data(100, 7);
  pc.dos.write(h.value, data);
  EXPECT_EQ(get("sig.dat"), "old contents");  // not in place until closed
  EXPECT_EQ(pc.dos.close(h.value), pc::DosError::None);
  EXPECT_EQ(get("sig.dat"), std::string(100, '\x07'));

  // A full disk: the short write is reported and the old file stays.
  pc.dos.limitDiskSpace(10);
  h = pc.dos.create("sig.dat");
  auto w = pc.dos.write(h.value, data);
  EXPECT_EQ(w.value, 10);
  EXPECT_EQ(pc.dos.close(h.value), pc::DosError::WriteFault);
  EXPECT_EQ(get("sig.dat"), std::string(100, '\x07'));
  EXPECT_EQ(std::distance(fs::directory_iterator(dir), fs::directory_iterator{}), 1);
}

TEST_F(DosFiles, ReadOnlyFolderRefusesWritesAndKeepsReading) {
  put("sig.dat", "old");
  cfg.readOnlyWorkDir = true;
  pc::Pc pc(cfg);
  EXPECT_EQ(pc.dos.create("sig.dat").error, pc::DosError::AccessDenied);
  EXPECT_EQ(pc.dos.create("new.dat").error, pc::DosError::AccessDenied);
  EXPECT_EQ(pc.dos.open("sig.dat", pc::OpenMode::ReadWrite).error, pc::DosError::AccessDenied);
  EXPECT_EQ(pc.dos.open("sig.dat", pc::OpenMode::Write).error, pc::DosError::AccessDenied);
  auto h = pc.dos.open("sig.dat", pc::OpenMode::Read);
  ASSERT_TRUE(h.ok());
  pc.dos.close(h.value);
  EXPECT_EQ(get("sig.dat"), "old");
  EXPECT_FALSE(fs::exists(dir / "new.dat"));
}

TEST_F(DosFiles, ConfiguredWriteLimitFailsANewFileWhole) {
  cfg.failWritesAfterBytes = 4;
  pc::Pc pc(cfg);
  auto h = pc.dos.create("new.dat");
  ASSERT_TRUE(h.ok());
  const std::vector<std::uint8_t> data(10, 1);
  EXPECT_EQ(pc.dos.write(h.value, data).value, 4);
  EXPECT_EQ(pc.dos.close(h.value), pc::DosError::WriteFault);
  EXPECT_FALSE(fs::exists(dir / "new.dat"));  // a file that was not there stays absent
}

TEST_F(DosFiles, RunEndedFromOutsideAbandonsFilesBeingWritten) {
  put("keep.dat", "old");
  {
    pc::Pc pc(cfg);
    auto a = pc.dos.create("keep.dat");
    auto b = pc.dos.create("new.dat");
    const std::vector<std::uint8_t> data(10, 1);
    pc.dos.write(a.value, data);
    pc.dos.write(b.value, data);
    try {
      pc.endRun(0, "window closed");
    } catch (const pc::RunEnded&) {
      pc.dos.closeAll();
    }
  }
  EXPECT_EQ(get("keep.dat"), "old");
  EXPECT_FALSE(fs::exists(dir / "new.dat"));
  EXPECT_EQ(std::distance(fs::directory_iterator(dir), fs::directory_iterator{}), 1);
}

TEST_F(DosFiles, NamesStayInsideTheWorkFolder) {
  fs::create_directories(dir / "sub");
  put("sub/A.TXT", "a");
  pc::Pc pc(cfg);
  EXPECT_TRUE(pc.dos.exists("SUB\\a.txt"));
  EXPECT_TRUE(pc.dos.exists("C:\\sub\\..\\sub\\a.txt"));
  const auto escaped = pc.dos.resolve("..\\..\\..\\x.dat", true);
  ASSERT_TRUE(escaped);
  EXPECT_EQ(escaped->parent_path(), dir);  // ".." stops at the folder
  EXPECT_FALSE(pc.dos.resolve("..\\etc\\passwd", false));
  EXPECT_FALSE(pc.dos.create("").ok());
  EXPECT_EQ(pc.dos.create(std::string("a\0b", 3)).error, pc::DosError::PathNotFound);
}

TEST(DosMemory, BlocksComeFromTheConfiguredFreeMemory) {
  pc::PcConfig cfg;
  cfg.freeMemoryKb = 100;
  pc::Pc pc(cfg);
  EXPECT_EQ(pc.dos.freeBytes(), 100u * 1024);
  auto a = pc.dos.allocate(4096);  // 64 KiB
  ASSERT_TRUE(a.ok());
  auto b = pc.dos.allocate(3072);
  EXPECT_FALSE(b.ok());
  EXPECT_EQ(b.value, 6400 - 4096);  // the largest block left
  EXPECT_EQ(pc.dos.release(a.value), pc::DosError::None);
  EXPECT_EQ(pc.dos.release(a.value), pc::DosError::InvalidBlock);
  EXPECT_EQ(pc.dos.largestFreeParagraphs(), 6400);
  b = pc.dos.allocate(4096);
  ASSERT_TRUE(b.ok());
  EXPECT_EQ(pc.dos.resize(b.value, 1000), pc::DosError::None);
  EXPECT_EQ(pc.dos.largestFreeParagraphs(), 6400 - 1000);
}

TEST(DosInt21, FunctionsThroughTheVectorTable) {
  pc::Pc pc;
  pc::Regs r;
  r.ax = 0x4800;
  r.bx = 0x100;
  pc.intr(0x21, r);
  ASSERT_FALSE(r.carry());
  const std::uint16_t seg = r.ax;
  r = {};
  r.ax = 0x250F;
  r.ds = 0x1234;
  r.dx = 0x5678;
  pc.intr(0x21, r);
  r = {};
  r.ax = 0x350F;
  pc.intr(0x21, r);
  EXPECT_EQ(r.es, 0x1234);
  EXPECT_EQ(r.bx, 0x5678);
  r = {};
  r.ax = 0x4900;
  r.es = seg;
  pc.intr(0x21, r);
  EXPECT_FALSE(r.carry());
  r = {};
  r.ax = 0x4C03;
  EXPECT_THROW(pc.intr(0x21, r), pc::ProgramExit);
}

}  // namespace
