// DOS file and memory services in a temporary work folder.
#include <gtest/gtest.h>
#include <unistd.h>

#include <filesystem>
#include <fstream>
#include <string>
#include <vector>

#include "pc/dos/beneath.h"
#include "pc/cp866.h"
#include "pc/pc.h"

namespace fs = std::filesystem;

namespace {

// Fixture that gives a test its own folder on the host and a configuration pointing at it. Tests
// change cfg before they build their pc::Pc from it. put and get use the host's file system
// directly, past the DOS layer, so they show what is really on disk.
class DosFiles : public ::testing::Test {
 protected:
  void SetUp() override {
    // Process id plus test name keep tests apart when several test processes run at once.
    dir = fs::temp_directory_path() / ("dos_test_" + std::to_string(::getpid()) + "_" +
                                       ::testing::UnitTest::GetInstance()->current_test_info()->name());
    // Some tests count the folder's entries, so leftovers from a run that had the same process id
    // must go first.
    fs::remove_all(dir);
    fs::create_directories(dir);
    cfg.workDir = dir;
  }
  void TearDown() override { fs::remove_all(dir); }
  // The stream is a temporary, destroyed at the end of the statement, so the bytes are flushed and
  // the file closed before put returns. A subfolder in the name must exist already.
  void put(const std::string& name, const std::string& bytes) { std::ofstream(dir / name, std::ios::binary) << bytes; }
  std::string get(const std::string& name) { return fileText(dir / name); }
  // A file that cannot be opened gives an empty string, so "" alone does not prove that the file
  // exists.
  static std::string fileText(const fs::path& p) {
    std::ifstream in(p, std::ios::binary);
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
  // Six bytes through a four-byte buffer give counts of 4, 2 and 0. Reaching the end is a success
  // with a small count, not an error.
  auto r = pc.dos.read(h.value, buf);
  EXPECT_EQ(r.value, 4);
  r = pc.dos.read(h.value, buf);
  EXPECT_TRUE(r.ok());
  EXPECT_EQ(r.value, 2);  // short read at the end
  r = pc.dos.read(h.value, buf);
  EXPECT_EQ(r.value, 0);
  EXPECT_EQ(pc.dos.size(h.value).value, 6u);
  EXPECT_EQ(pc.dos.close(h.value), pc::DosError::None);
  // The first close gave the handle up, so its number is now as invalid as one that was never
  // handed out.
  EXPECT_EQ(pc.dos.close(h.value), pc::DosError::InvalidHandle);
  EXPECT_EQ(pc.dos.read(99, buf).error, pc::DosError::InvalidHandle);
  EXPECT_EQ(pc.dos.open("missing.dat", pc::OpenMode::Read).error, pc::DosError::FileNotFound);
}

TEST_F(DosFiles, ReadsIntoDosMemoryWrappingInTheSegment) {
  put("x.bin", std::string("\x01\x02\x03\x04", 4));
  pc::Pc pc(cfg);
  auto h = pc.dos.open("X.BIN", pc::OpenMode::Read);
  ASSERT_TRUE(h.ok());
  // The four bytes go to offsets FFFEh, FFFFh, 0000h and 0001h of segment 2000h. The second
  // therefore lies at linear 2FFFFh and the fourth at 20001h; without the wrap it would land at
  // 30001h.
  EXPECT_EQ(pc.dos.read(h.value, pc::FarPtr{0x2000, 0xFFFE}, 4).value, 4);
  EXPECT_EQ(pc.mem.at(0x2FFFF), 0x02);
  EXPECT_EQ(pc.mem.at(0x20001), 0x04);
}

TEST_F(DosFiles, CountOfZeroReadsAndWritesNothing) {
  // A program writing an element of no bytes from DOS memory: the file is made, empty.
  pc::Pc pc(cfg);
  auto h = pc.dos.create("empty.pc7");
  ASSERT_TRUE(h.ok());
  EXPECT_EQ(pc.dos.write(h.value, pc::FarPtr{0x2000, 0}, 0).value, 0);
  EXPECT_EQ(pc.dos.close(h.value), pc::DosError::None);
  // Checked separately because get returns "" for a missing file too.
  EXPECT_TRUE(fs::exists(dir / "empty.pc7"));
  EXPECT_EQ(get("empty.pc7"), "");
  h = pc.dos.open("empty.pc7", pc::OpenMode::Read);
  ASSERT_TRUE(h.ok());
  const auto r = pc.dos.read(h.value, pc::FarPtr{0x2000, 0}, 0);
  EXPECT_TRUE(r.ok());
  EXPECT_EQ(r.value, 0);
  pc.dos.close(h.value);
}

TEST_F(DosFiles, CyrillicNamesMatchAcrossCase) {
  put("Звук.dat", "z");
  pc::Pc pc(cfg);
  // DOS names are CP866 bytes while the host file was named in UTF-8, so a match needs both the
  // conversion and case folding of Cyrillic as well as Latin letters.
  EXPECT_TRUE(pc.dos.exists(pc::utf8ToCp866("зВУК.DAT")));
}

TEST_F(DosFiles, ReplacementIsWholeOrNotAtAll) {
  put("sig.dat", "old contents");
  pc::Pc pc(cfg);
  // The name differs from the host's only in case, so this must replace sig.dat and not add a
  // second file beside it.
  auto h = pc.dos.create("SIG.DAT");
  ASSERT_TRUE(h.ok());
  const std::vector<std::uint8_t> data(100, 7);
  pc.dos.write(h.value, data);
  EXPECT_EQ(get("sig.dat"), "old contents");  // not in place until closed
  EXPECT_EQ(pc.dos.close(h.value), pc::DosError::None);
  EXPECT_EQ(get("sig.dat"), std::string(100, '\x07'));

  // A full disk: the short write is reported and the old file stays.
  pc.dos.limitDiskSpace(10);
  // Of the 100 bytes only 10 fit. The write itself returns the count 10, and the failure surfaces
  // as WriteFault at close, where the replacement is dropped.
  h = pc.dos.create("sig.dat");
  auto w = pc.dos.write(h.value, data);
  EXPECT_EQ(w.value, 10);
  EXPECT_EQ(pc.dos.close(h.value), pc::DosError::WriteFault);
  EXPECT_EQ(get("sig.dat"), std::string(100, '\x07'));
  // One entry means that neither a second spelling of the name nor a partly written file was left
  // in the folder.
  EXPECT_EQ(std::distance(fs::directory_iterator(dir), fs::directory_iterator{}), 1);
}

TEST_F(DosFiles, ReadOnlyFolderRefusesWritesAndKeepsReading) {
  put("sig.dat", "old");
  cfg.readOnlyWorkDir = true;
  pc::Pc pc(cfg);
  EXPECT_EQ(pc.dos.create("sig.dat").error, pc::DosError::AccessDenied);
  EXPECT_EQ(pc.dos.create("new.dat").error, pc::DosError::AccessDenied);
  // Write access is refused at the open itself, before a program has a handle to write through.
  EXPECT_EQ(pc.dos.open("sig.dat", pc::OpenMode::ReadWrite).error, pc::DosError::AccessDenied);
  EXPECT_EQ(pc.dos.open("sig.dat", pc::OpenMode::Write).error, pc::DosError::AccessDenied);
  auto h = pc.dos.open("sig.dat", pc::OpenMode::Read);
  ASSERT_TRUE(h.ok());
  pc.dos.close(h.value);
  EXPECT_EQ(get("sig.dat"), "old");
  EXPECT_FALSE(fs::exists(dir / "new.dat"));
}

TEST_F(DosFiles, ConfiguredWriteLimitFailsANewFileWhole) {
  // The same limit as limitDiskSpace sets on a running machine, here in place from the start: 4 of
  // the 10 bytes are taken and close reports the fault.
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
    // The machine lives in an inner scope so that its destructor has run too before the folder is
    // checked: neither closeAll nor destruction may put the unfinished files in place.
    pc::Pc pc(cfg);
    auto a = pc.dos.create("keep.dat");
    auto b = pc.dos.create("new.dat");
    const std::vector<std::uint8_t> data(10, 1);
    pc.dos.write(a.value, data);
    pc.dos.write(b.value, data);
    try {
      // endRun leaves by throwing RunEnded, so the cleanup belongs in the handler.
      pc.endRun(0, "window closed");
    } catch (const pc::RunEnded&) {
      // Unlike close, which puts a finished file in place, closeAll here discards what was
      // written: keep.dat keeps its old bytes and new.dat never appears.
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
  // The drive and leading backslash stand for the work folder itself, and a ".." that stays within
  // it is simply collapsed.
  EXPECT_TRUE(pc.dos.exists("C:\\sub\\..\\sub\\a.txt"));
  // With true a path comes back although x.dat does not exist. The three ".." steps have nothing
  // above the folder to climb to, so the result is x.dat directly inside it.
  const auto escaped = pc.dos.resolve("..\\..\\..\\x.dat", true);
  ASSERT_TRUE(escaped);
  EXPECT_EQ(escaped->parent_path(), dir);  // ".." stops at the folder
  EXPECT_FALSE(pc.dos.resolve("..\\etc\\passwd", false));
  EXPECT_FALSE(pc.dos.create("").ok());
  // The explicit length keeps the zero byte inside the string; built from the literal alone it
  // would end at "a".
  EXPECT_EQ(pc.dos.create(std::string("a\0b", 3)).error, pc::DosError::PathNotFound);
}

// Names DOS refuses: an empty base, wildcards, control codes, its separators. Creating one is
// "path not found", opening one "file not found" even where the host folder has such a file.
TEST_F(DosFiles, NamesDosRefusesAreRefused) {
  pc::Pc pc(cfg);
  const std::string refused[] = {".pc7",
                                 "sub\\.x",
                                 "a*b?",
                                 "a?",
                                 "*.*",
                                 "a<b",
                                 "a>b",
                                 "a|b",
                                 "a\"b",
                                 "a+b",
                                 "a,b",
                                 "a;b",
                                 "a=b",
                                 "a[b",
                                 "a]b",
                                 "a\tb",
                                 std::string("a\x01.b"),
                                 std::string("a\x1F")};
  // The folder has to exist so that "sub\\.x" is refused for its empty base and not for a missing
  // folder.
  fs::create_directories(dir / "sub");
  for (const std::string& name : refused) {
    SCOPED_TRACE(name);
    EXPECT_EQ(pc.dos.create(name).error, pc::DosError::PathNotFound);
    // Without a backslash find returns npos, and npos + 1 wraps to 0, so substr yields the whole
    // name. The file is made only after the create check, so that create is refused with no such
    // file present.
    put(name.substr(name.find('\\') + 1), "x");
    EXPECT_EQ(pc.dos.open(name, pc::OpenMode::Read).error, pc::DosError::FileNotFound);
    EXPECT_FALSE(pc.dos.exists(name));
    fs::remove(dir / name.substr(name.find('\\') + 1));
  }
  EXPECT_EQ(std::distance(fs::directory_iterator(dir), fs::directory_iterator{}), 1);  // sub
  // What DOS takes still works: dots inside, "." and "..", box-drawing and Cyrillic codes.
  for (const std::string& name :
       {std::string("a.b.c"), std::string(".\\x.y"), std::string("sub\\..\\z"), pc::utf8ToCp866("ы═.dat")}) {
    SCOPED_TRACE(name);
    auto h = pc.dos.create(name);
    ASSERT_TRUE(h.ok());
    EXPECT_EQ(pc.dos.close(h.value), pc::DosError::None);
  }
}

// Links inside the work folder are followed; a link that leads out (through "..", or to an
// absolute path) is a name that is not there, for every file function. Both ways of resolving
// beneath the folder: the kernel's and the component walk used where the kernel lacks it.
TEST_F(DosFiles, LinksThatLeadOutOfTheFolderAreNotThere) {
  // A sibling of the work folder, so that links starting with "../" can reach it. TearDown removes
  // only dir, which is why the test deletes this one itself.
  const fs::path outside = dir.string() + "_outside";
  fs::create_directories(outside / "deep");
  std::ofstream(outside / "outside.txt") << "secret";
  std::ofstream(outside / "deep" / "d.txt") << "deep";
  fs::create_directories(dir / "sub");
  put("sub/in.txt", "inside");
  // A relative link target is resolved from the folder holding the link: ".." is the parent of the
  // work folder, while "sub" below stays inside.
  fs::create_directory_symlink("..", dir / "up");
  fs::create_directory_symlink("sub", dir / "alias");
  fs::create_directory_symlink("../" + outside.filename().string() + "/deep", dir / "away");
  fs::create_directory_symlink(outside, dir / "absolute");
  fs::create_symlink("../" + outside.filename().string() + "/outside.txt", dir / "lnk.not");
  fs::create_symlink("sub/in.txt", dir / "in.lnk");
  // This target begins inside: sub, back to the work folder, then one level above it. Looking only
  // at how the target starts would let it through.
  fs::create_symlink("sub/../../" + outside.filename().string() + "/outside.txt", dir / "climb.lnk");
  for (const bool walk : {false, true}) {
    SCOPED_TRACE(walk ? "component walk" : "kernel");
    // The switch is a free function and not part of a machine, so it is set before each Pc is
    // built and turned off again after the loop for later tests.
    pc::forceBeneathWalk(walk);
    pc::Pc pc(cfg);
    const std::vector<std::uint8_t> data = {'n', 'e', 'w'};
    for (const char* out : {"lnk.not", "climb.lnk", "up\\outside.txt", "away\\d.txt", "absolute\\outside.txt"}) {
      SCOPED_TRACE(out);
      EXPECT_FALSE(pc.dos.exists(out));
      EXPECT_EQ(pc.dos.open(out, pc::OpenMode::Read).error, pc::DosError::FileNotFound);
      EXPECT_EQ(pc.dos.open(out, pc::OpenMode::ReadWrite).error, pc::DosError::FileNotFound);
      EXPECT_EQ(pc.dos.create(out).error, pc::DosError::PathNotFound);
    }
    // New names through folder links that lead out: nothing may be made where the links point.
    EXPECT_EQ(pc.dos.create("up\\EVIL5").error, pc::DosError::PathNotFound);
    EXPECT_EQ(pc.dos.create("away\\new.txt").error, pc::DosError::PathNotFound);
    // Inside: read through a file link and a folder link, create and replace through a folder link.
    for (const char* in : {"IN.LNK", "alias\\IN.TXT"}) {
      SCOPED_TRACE(in);
      auto h = pc.dos.open(in, pc::OpenMode::Read);
      ASSERT_TRUE(h.ok());
      EXPECT_EQ(pc.dos.size(h.value).value, 6u);
      EXPECT_EQ(pc.dos.seek(h.value, 2, pc::SeekFrom::Start).value, 2u);
      pc.dos.close(h.value);
    }
    // made.txt is new and in.txt is replaced; both must turn up in sub, the folder behind the
    // link.
    for (const char* name : {"alias\\made.txt", "alias\\in.txt"}) {
      auto h = pc.dos.create(name);
      ASSERT_TRUE(h.ok()) << name;
      pc.dos.write(h.value, data);
      EXPECT_EQ(pc.dos.close(h.value), pc::DosError::None);
    }
    EXPECT_EQ(get("sub/made.txt"), "new");
    EXPECT_EQ(get("sub/in.txt"), "new");
    // The second pass needs the same starting state as the first: in.txt with its 6 bytes and no
    // made.txt.
    put("sub/in.txt", "inside");
    fs::remove(dir / "sub/made.txt");
  }
  pc::forceBeneathWalk(false);
  EXPECT_EQ(fileText(outside / "outside.txt"), "secret");
  EXPECT_EQ(fileText(outside / "deep" / "d.txt"), "deep");
  // The two entries are outside.txt and the folder deep.
  EXPECT_EQ(std::distance(fs::directory_iterator(outside), fs::directory_iterator{}), 2);
  EXPECT_FALSE(fs::exists(dir.parent_path() / "EVIL5"));
  fs::remove_all(outside);
}

// The file functions as a program calls them through int 21h, in order on one machine: carry
// clear with the result in AX (DX:AX for a position), or carry set with the DOS error in AX.
// A file opened for reading and writing is written where it was read to, and read on after it.
TEST_F(DosFiles, FileFunctionsThroughInt21WithCarryOnError) {
  put("data.bin", "abcdef");
  put("other.bin", "x");
  pc::Pc pc(cfg);
  // Names and data both start at offset 0, so they get separate segments and a name never
  // overwrites data bytes.
  constexpr std::uint16_t kNameSeg = 0x6000, kDataSeg = 0x7000;
  constexpr int kLast = -1;  // BX: the handle the last open or create returned
  // One row is one int 21h call. Rows depend on those before them through the open handle and its
  // file position: reading 2 leaves it at 2, writing "XY" moves it to 4, and a read of 10 then
  // gets just "ef".
  struct Step {
    const char* what;
    std::uint16_t ax;
    int bx;
    // For 42h CX:DX is one signed 32-bit offset. FFFFh:FFFFh is -1: from the end of the 6 bytes it
    // gives 5, from the start it is refused with error 1.
    std::uint16_t cx, dx;
    const char* text;  // the name at DS:DX for 3Ch/3Dh, the bytes to write for 40h
    bool carry;
    std::int32_t result;  // AX, or DX:AX for 42h; -1: not checked (a handle)
    const char* got;      // the bytes read, for 3Fh
  } steps[] = {
      {"open rw", 0x3D02, 0, 0, 0, "DATA.BIN", false, -1, nullptr},
      {"read 2", 0x3F00, kLast, 2, 0, nullptr, false, 2, "ab"},
      {"write over cd", 0x4000, kLast, 2, 0, "XY", false, 2, nullptr},
      {"where", 0x4201, kLast, 0, 0, nullptr, false, 4, nullptr},
      {"read on after the write", 0x3F00, kLast, 10, 0, nullptr, false, 2, "ef"},
      {"seek from the start", 0x4200, kLast, 0, 1, nullptr, false, 1, nullptr},
      {"seek back from the end", 0x4202, kLast, 0xFFFF, 0xFFFF, nullptr, false, 5, nullptr},
      {"seek past the end", 0x4200, kLast, 0, 100, nullptr, false, 100, nullptr},
      {"read past the end", 0x3F00, kLast, 4, 0, nullptr, false, 0, ""},
      {"seek method 3", 0x4203, kLast, 0, 0, nullptr, true, 1, nullptr},
      {"seek before the start", 0x4200, kLast, 0xFFFF, 0xFFFF, nullptr, true, 1, nullptr},
      {"close", 0x3E00, kLast, 0, 0, nullptr, false, 0, nullptr},
      {"read a closed handle", 0x3F00, kLast, 1, 0, nullptr, true, 6, nullptr},
      {"close it again", 0x3E00, kLast, 0, 0, nullptr, true, 6, nullptr},
      {"seek a handle never opened", 0x4200, 19, 0, 0, nullptr, true, 6, nullptr},
      {"open a missing file", 0x3D00, 0, 0, 0, "none.bin", true, 2, nullptr},
      {"open with access code 3", 0x3D03, 0, 0, 0, "data.bin", true, 12, nullptr},
      {"create in a missing folder", 0x3C00, 0, 0, 0, "nodir\\x.bin", true, 3, nullptr},
      {"open for reading", 0x3D00, 0, 0, 0, "data.bin", false, -1, nullptr},
      {"write to it", 0x4000, kLast, 1, 0, "z", true, 5, nullptr},
      {"close", 0x3E00, kLast, 0, 0, nullptr, false, 0, nullptr},
      {"create for writing only", 0x3C00, 0, 0, 0, "new.bin", false, -1, nullptr},
      {"write 3", 0x4000, kLast, 3, 0, "new", false, 3, nullptr},
      {"read it back", 0x4200, kLast, 0, 0, nullptr, false, 0, nullptr},
      {"read 3", 0x3F00, kLast, 3, 0, nullptr, false, 3, "new"},
      {"close", 0x3E00, kLast, 0, 0, nullptr, false, 0, nullptr},
  };
  // Kept after a close as well, so the rows that use a closed handle pass its old number.
  std::uint16_t last = 0;
  for (const Step& s : steps) {
    pc::Regs r;
    r.ax = s.ax;
    r.bx = static_cast<std::uint16_t>(s.bx == kLast ? last : s.bx);
    r.cx = s.cx;
    r.dx = s.dx;
    r.ds = kDataSeg;
    const std::string text = s.text ? s.text : "";
    if (s.ax >> 8 == 0x3C || s.ax >> 8 == 0x3D) {
      r.ds = kNameSeg;
      // The loop runs one past the text to write the terminating zero; otherwise a short name
      // would run on into the rest of a longer one from an earlier row.
      for (std::size_t i = 0; i <= text.size(); ++i)
        pc.mem.at(kNameSeg, static_cast<std::uint16_t>(i)) = i < text.size() ? static_cast<std::uint8_t>(text[i]) : 0;
    } else if (s.ax >> 8 == 0x40) {
      // No terminator here: 40h takes its length from CX.
      for (std::size_t i = 0; i < text.size(); ++i)
        pc.mem.at(kDataSeg, static_cast<std::uint16_t>(i)) = static_cast<std::uint8_t>(text[i]);
    }
    pc.intr(0x21, r);
    EXPECT_EQ(r.carry(), s.carry) << s.what;
    // Only a successful 42h returns a position in DX:AX. On an error AX alone holds the code, so
    // DX must stay out of the result.
    const std::int32_t result = s.ax >> 8 == 0x42 && !r.carry() ? (r.dx << 16 | r.ax) : r.ax;
    if (s.result >= 0) {
      EXPECT_EQ(result, s.result) << s.what;
    }
    // After a failure AX holds an error code, which must not be taken for a handle.
    if ((s.ax >> 8 == 0x3C || s.ax >> 8 == 0x3D) && !r.carry()) last = r.ax;
    // An empty string still checks that nothing was read, while a null pointer skips the check. AX
    // says how many bytes count.
    if (s.got) {
      std::string got;
      for (std::uint16_t i = 0; i < r.ax; ++i) got += static_cast<char>(pc.mem.at(kDataSeg, i));
      EXPECT_EQ(got, s.got) << s.what;
    }
  }
  // Still six bytes: seeking to 100 did not lengthen the file, and the write through the read-only
  // handle changed nothing.
  EXPECT_EQ(get("data.bin"), "abXYef");
  EXPECT_EQ(get("new.bin"), "new");
}

// Fifteen files at once (handles 5..19, as with FILES=20); the sixteenth open or create is refused
// with error 4 until one is closed, and a refused create leaves no file behind.
TEST_F(DosFiles, TooManyOpenFiles) {
  put("a.bin", "a");
  pc::Pc pc(cfg);
  std::vector<std::uint16_t> handles;
  for (int i = 0; i < 15; ++i) {
    auto h = pc.dos.open("a.bin", pc::OpenMode::Read);
    ASSERT_TRUE(h.ok()) << i;
    handles.push_back(h.value);
  }
  // Handles 0 to 4 are the standard DOS devices, so a program's own files start at 5.
  EXPECT_EQ(handles.front(), 5);
  EXPECT_EQ(handles.back(), 19);
  EXPECT_EQ(pc.dos.open("a.bin", pc::OpenMode::Read).error, pc::DosError::TooManyOpenFiles);
  EXPECT_EQ(pc.dos.create("b.bin").error, pc::DosError::TooManyOpenFiles);
  EXPECT_FALSE(fs::exists(dir / "b.bin"));
  // handles[3] is 8. Closing one from the middle shows that its number is used again.
  ASSERT_EQ(pc.dos.close(handles[3]), pc::DosError::None);
  const auto again = pc.dos.create("b.bin");
  ASSERT_TRUE(again.ok());
  EXPECT_EQ(again.value, handles[3]);  // the lowest free handle
}

TEST(DosMemory, BlocksComeFromTheConfiguredFreeMemory) {
  pc::PcConfig cfg;
  cfg.freeMemoryKb = 100;
  pc::Pc pc(cfg);
  // 100 KiB is 102400 bytes, or 6400 paragraphs of 16 bytes, the unit allocate, resize and
  // largestFreeParagraphs work in.
  EXPECT_EQ(pc.dos.freeBytes(), 100u * 1024);
  auto a = pc.dos.allocate(4096);  // 64 KiB
  ASSERT_TRUE(a.ok());
  auto b = pc.dos.allocate(3072);
  EXPECT_FALSE(b.ok());
  // A refused request carries the largest free size in value: 2304 paragraphs, fewer than the 3072
  // asked for. The exact figure also shows that no paragraph goes to bookkeeping.
  EXPECT_EQ(b.value, 6400 - 4096);  // the largest block left
  EXPECT_EQ(pc.dos.release(a.value), pc::DosError::None);
  EXPECT_EQ(pc.dos.release(a.value), pc::DosError::InvalidBlock);
  EXPECT_EQ(pc.dos.largestFreeParagraphs(), 6400);
  b = pc.dos.allocate(4096);
  ASSERT_TRUE(b.ok());
  // Shrinking from 4096 to 1000 paragraphs gives the tail back, and it joins the free memory
  // behind it into one block of 5400.
  EXPECT_EQ(pc.dos.resize(b.value, 1000), pc::DosError::None);
  EXPECT_EQ(pc.dos.largestFreeParagraphs(), 6400 - 1000);
}

TEST(DosInt21, FunctionsThroughTheVectorTable) {
  pc::Pc pc;
  pc::Regs r;
  // Function 48h allocates BX paragraphs, here 100h or 4 KiB, and returns the block's segment in
  // AX.
  r.ax = 0x4800;
  r.bx = 0x100;
  pc.intr(0x21, r);
  ASSERT_FALSE(r.carry());
  // Saved now because r is cleared before each further call; 49h needs it in ES to free the block.
  const std::uint16_t seg = r.ax;
  r = {};
  // 25h stores DS:DX as the vector for the interrupt in AL, 0Fh here, and 35h reads it back into
  // ES:BX.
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
  // 4Ch ends the program with the exit code in AL, here 3. It surfaces as a C++ exception instead
  // of returning, so it comes last.
  r.ax = 0x4C03;
  EXPECT_THROW(pc.intr(0x21, r), pc::ProgramExit);
}

}  // namespace
