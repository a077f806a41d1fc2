// A write that fails at any byte (a disk filling up) or in a read-only folder loses nothing:
// the program says so, and the file on disk is exactly the old one, or absent when there was
// none. One table per file a program writes.
#include <gtest/gtest.h>
#include <unistd.h>

#include <algorithm>
#include <filesystem>
#include <fstream>
#include <functional>
#include <iterator>
#include <optional>
#include <string>
#include <vector>

#include "host/headless.h"
#include "host/key_script.h"
#include "pc/cp866.h"
#include "pc/pc.h"
#include "pc/display/render_text.h"
#include "dictedit/dictedit.h"
#include "phonbase/phonbase.h"
#include "scorepad/scorepad.h"
#include "wavelab/param_table.h"
#include "wavelab/wavelab.h"

namespace {

namespace fs = std::filesystem;

// Where the write is made to fail: before its first byte, half-way, before its last byte, or
// not at all because the folder refuses to create the file.
struct Failure {
  const char* name;
  std::function<std::optional<std::uint64_t>(std::uint64_t size)> limit;  // nullopt: read-only
};
const Failure kFailures[] = {
    {"first byte", [](std::uint64_t) { return std::optional<std::uint64_t>(0); }},
    {"middle", [](std::uint64_t size) { return std::optional<std::uint64_t>(size / 2); }},
    {"last byte", [](std::uint64_t size) { return std::optional<std::uint64_t>(size - 1); }},
    {"read-only folder", [](std::uint64_t) { return std::optional<std::uint64_t>(); }},
};

std::string fileBytes(const fs::path& p) {
  std::ifstream in(p, std::ios::binary);
  return {std::istreambuf_iterator<char>(in), {}};
}

// A work folder, a machine whose writes fail as asked, and the status line as the program
// showed it at each `shot:` item of the keys.
class FailedWrite {
 public:
  FailedWrite(const Failure& f, std::uint64_t size, const std::optional<std::string>& oldFile, const std::string& name,
              const std::vector<std::pair<std::string, std::string>>& others = {})
      : dir_(fs::temp_directory_path() /
             ("failed_write_" + std::to_string(::getpid()) + "_" + std::to_string(counter_++))),
        name_(name) {
    fs::remove_all(dir_);
    fs::create_directories(dir_);
    if (oldFile) std::ofstream(dir_ / name, std::ios::binary) << *oldFile;
    for (const auto& [other, bytes] : others) std::ofstream(dir_ / other, std::ios::binary) << bytes;
    others_ = others.size();
    config_.workDir = dir_;
    config_.speechDriver = false;
    const auto limit = f.limit(size);
    if (limit)
      config_.failWritesAfterBytes = *limit;
    else
      config_.readOnlyWorkDir = true;
    pc = std::make_unique<pc::Pc>(config_);
  }
  ~FailedWrite() { fs::remove_all(dir_); }

  void keys(const std::string& script) {
    auto parsed = host::parseScript(script);
    ASSERT_EQ(parsed.error, "");
    host_ = std::make_unique<host::HeadlessHost>(host::KeyScript(parsed.items, [this](pc::Pc& m, const std::string&) {
      for (const std::string& line : pc::screenLines(m.video)) screenLines.push_back(line);
      statusLines.push_back(pc::screenLines(m.video).front());
      return std::string();
    }));
    pc->setHost(host_.get());
  }
  // The file's bytes, or nullopt when it is not there; nothing else may be in the folder.
  std::optional<std::string> file() const {
    std::size_t entries = 0;
    for ([[maybe_unused]] const auto& e : fs::directory_iterator(dir_)) ++entries;
    EXPECT_LE(entries, others_ + 1) << "a temporary was left behind";
    if (!fs::exists(dir_ / name_)) return std::nullopt;
    return fileBytes(dir_ / name_);
  }

  std::unique_ptr<pc::Pc> pc;
  std::vector<std::string> statusLines;  // row 1 at each shot
  std::vector<std::string> screenLines;  // every row at each shot

 private:
  static inline int counter_ = 0;
  fs::path dir_;
  std::string name_;
  std::size_t others_ = 0;
  pc::PcConfig config_;
  std::unique_ptr<host::HeadlessHost> host_;
};

bool contains(const std::vector<std::string>& lines, const std::string& utf8) {
  return std::ranges::any_of(lines, [&](const std::string& l) { return l.find(utf8) != std::string::npos; });
}

const std::optional<std::string> kOldFiles[] = {std::nullopt, std::string("old contents of the file")};

TEST(FailedWrite, WavelabParameterTable) {
  for (const Failure& f : kFailures) {
    for (const auto& old : kOldFiles) {
      SCOPED_TRACE(std::string(f.name) + (old ? ", over an old file" : ", new file"));
      FailedWrite t(f, 1536, old, "Param.tab");
      wavelab::Wavelab w(*t.pc);
      ASSERT_TRUE(wavelab::allocateArrays(w));
      t.keys("shot:status");
      wavelab::startUp(w);
      wavelab::writeParameterFile(w);
      EXPECT_EQ(t.file(), old);
      EXPECT_TRUE(contains(t.statusLines, "Ошибка записи PARAM.TAB ! Прежний файл сохранён"));
    }
  }
}

TEST(FailedWrite, WavelabSignalFile) {
  // P1..P2 of 700 samples: two runs of 512, 2,048 bytes.
  for (const Failure& f : kFailures) {
    for (const auto& old : kOldFiles) {
      SCOPED_TRACE(std::string(f.name) + (old ? ", over an old file" : ", new file"));
      FailedWrite t(f, 2048, old, "SIG.DAT");
      wavelab::Wavelab w(*t.pc);
      ASSERT_TRUE(wavelab::allocateArrays(w));
      t.keys("y shot:status");
      wavelab::startUp(w);
      w.Pointers[1] = 100;
      w.Pointers[2] = 800;
      w.PointerCount = 2;
      w.FileName = "SIG.DAT";
      wavelab::saveSignalFile(w);
      EXPECT_EQ(t.file(), old);
      EXPECT_TRUE(contains(t.statusLines, f.limit(1) ? "Ошибка записи" : "Файл не создан"))
          << (t.statusLines.empty() ? "" : t.statusLines.front());
    }
  }
}

// The phoneme editor's three basis files, written from the file mode: a failed write shows
// " Ошибка записи", a folder that refuses the file " Файл не открыт", each with a key.
TEST(FailedWrite, PhonbaseBasisFiles) {
  struct BasisFile {
    const char* name;
    std::uint64_t size;
    void (*save)(phonbase::Phonbase&);
  };
  // No name is "***", so the basis file holds all 252 periods.
  const BasisFile files[] = {{"phonema.c7", 1024, phonbase::saveNames},
                             {"phonlen.c7", 256, phonbase::saveLengths},
                             {"BASREZ.C7", 252 * 128, phonbase::saveBasis}};
  for (const BasisFile& file : files) {
    for (const Failure& f : kFailures) {
      for (const auto& old : kOldFiles) {
        SCOPED_TRACE(std::string(file.name) + ", " + f.name + (old ? ", over an old file" : ", new file"));
        FailedWrite t(f, file.size, old, file.name);
        t.keys("shot:status Space");
        phonbase::Phonbase p(*t.pc);
        phonbase::startGraphics(p);
        p.PhonemeNames.fill(0x41);
        file.save(p);
        EXPECT_EQ(t.file(), old);
        EXPECT_TRUE(contains(t.statusLines, f.limit(1) ? " Ошибка записи" : " Файл не открыт"))
            << (t.statusLines.empty() ? "" : t.statusLines.front());
      }
    }
  }
}

// The phoneme editor's other two files: a stretch of the signal from pointer 1 to the cursor
// (Ctrl+F3 in the signal editor, 40 bytes) and the description (Ctrl+F3 in the description
// editor: all pauses, 5 bytes).
TEST(FailedWrite, PhonbaseSignalAndDescription) {
  struct Written {
    const char* name;
    const char* keys;
    std::uint64_t size;
  };
  const Written files[] = {{"sig.raw", "Enter Ins Right Right Ctrl+F3 'sig.raw' Enter y shot:status Space Esc", 40},
                           {"desc.pc7", "Down Enter Ctrl+F3 'desc' Enter shot:status Space Esc", 5}};
  for (const Written& file : files) {
    for (const Failure& f : kFailures) {
      for (const auto& old : kOldFiles) {
        SCOPED_TRACE(std::string(file.name) + ", " + f.name + (old ? ", over an old file" : ", new file"));
        FailedWrite t(f, file.size, old, file.name);
        // No basis files in the folder: three " Файл не открыт" at start, a key each.
        t.keys(std::string("Space Space Space ") + file.keys + " Esc");
        try {
          phonbaseMain(*t.pc, {});
        } catch (const pc::RunEnded&) {
          ADD_FAILURE() << "the editor did not end";
        }
        EXPECT_EQ(t.file(), old);
        EXPECT_TRUE(contains(t.statusLines, f.limit(1) ? " Ошибка записи" : " Файл не открыт"))
            << (t.statusLines.empty() ? "" : t.statusLines.back());
      }
    }
  }
}

// The dictionary editor's two files: a description written from element N (Ctrl+F5) and the
// dictionary (Ctrl+F3), each of one element read from a description (F5, F6).
TEST(FailedWrite, DicteditDescriptionAndDictionary) {
  const std::string element = {100, 0, 0x60, 1, 0x45, 2, 0x20, '\xFF', '\xE0', 3, '\x80'};
  const std::string names = fileBytes(fs::path(DEFAULT_DATA_DIR) / "phonema.c7");
  struct Written {
    const char* name;
    const char* keys;
    std::uint64_t size;
  };
  const Written files[] = {{"out.pc7", "Ctrl+F5", 11}, {"out.C7", "Ctrl+F3", 2 * 3 + 11}};
  for (const Written& file : files) {
    for (const Failure& f : kFailures) {
      for (const auto& old : kOldFiles) {
        SCOPED_TRACE(std::string(file.name) + ", " + f.name + (old ? ", over an old file" : ", new file"));
        FailedWrite t(f, file.size, old, file.name, {{"phonema.c7", names}, {"src.pc7", element}});
        t.keys(std::string("F5 'src' Enter F6 ") + file.keys + " 'out' Enter shot:status Space Esc Enter");
        try {
          dicteditMain(*t.pc, {});
        } catch (const pc::RunEnded&) {
          ADD_FAILURE() << "the editor did not end";
        }
        EXPECT_EQ(t.file(), old);
        EXPECT_TRUE(contains(t.statusLines, f.limit(1) ? " Ошибка записи" : " Файл не открыт"))
            << (t.statusLines.empty() ? "" : t.statusLines.front());
      }
    }
  }
}

// The music editor's piece file (F8), of a piece of four notes read first (F7).
TEST(FailedWrite, ScorepadPiece) {
  const std::string piece = {1, 0, 30, 0, 22, 0, 1, 0, 30, 0, 34, 0, 21, 0, 50, 0, 22, 0, 41, 0, 60, 0, 10, 0};
  const std::string git = fileBytes(fs::path(DEFAULT_DATA_DIR) / "git");
  for (const Failure& f : kFailures) {
    for (const auto& old : kOldFiles) {
      SCOPED_TRACE(std::string(f.name) + (old ? ", over an old file" : ", new file"));
      FailedWrite t(f, piece.size(), old, "out.not", {{"git", git}, {"four.not", piece}});
      t.keys("F7 'four.not' Enter F8 'out.not' Enter wait:1 shot:screen Alt+1");
      try {
        scorepadMain(*t.pc, {});
      } catch (const pc::RunEnded&) {
        ADD_FAILURE() << "the editor did not end";
      }
      EXPECT_EQ(t.file(), old);
      EXPECT_TRUE(contains(t.screenLines, f.limit(1) ? " Ошибка записи" : " Файл не открыт"));
    }
  }
}

}  // namespace
