// Names typed into the programs stay in the work folder: a symbolic link in it that leads out is
// not there for them, so a save through it fails with the program's ordinary message and
// nothing outside changes; a read through a file link that leads out finds no file. Names DOS
// would refuse are refused the same way.
#include <gtest/gtest.h>

#include <algorithm>
#include <filesystem>
#include <fstream>
#include <string>
#include <vector>

#include "dictedit/dictedit.h"
#include "pc/display/render_text.h"
#include "phonbase/phonbase.h"
#include "scorepad/scorepad.h"
#include "tests/support/scripted_machine.h"

namespace {

namespace fs = std::filesystem;

using ProgramMain = int (*)(pc::Pc&, std::span<const std::string>);

struct NameCase {
  const char* what;
  ProgramMain main;
  std::vector<std::string> dataFiles;                        // from the default data
  std::vector<std::pair<std::string, std::string>> written;  // name, bytes
  const char* keys;
};

// A work folder with `up` linking to a folder beside it, as `ln -s ../OUTSIDE up` makes it, and
// `lnk.not` to a file there.
class EscapeFolder {
 public:
  explicit EscapeFolder(const NameCase& c)
      : machine("escape_test", support::ScriptedMachine::quietConfig(), c.dataFiles, DEFAULT_DATA_DIR),
        outside(machine.dir().string() + "_outside") {
    fs::create_directories(outside);
    std::ofstream(outside / "outside.txt") << "1 2 3\n";
    fs::create_directory_symlink("../" + outside.filename().string(), machine.dir() / "up");
    fs::create_symlink("../" + outside.filename().string() + "/outside.txt", machine.dir() / "lnk.not");
    for (const auto& [name, bytes] : c.written) std::ofstream(machine.dir() / name, std::ios::binary) << bytes;
  }
  ~EscapeFolder() { fs::remove_all(outside); }

  support::ScriptedMachine machine;
  fs::path outside;
};

std::string fileText(const fs::path& p) {
  std::ifstream in(p, std::ios::binary);
  return {std::istreambuf_iterator<char>(in), {}};
}

std::vector<std::string> namesIn(const fs::path& dir) {
  std::vector<std::string> names;
  for (const auto& e : fs::directory_iterator(dir)) names.push_back(e.path().filename().string());
  std::sort(names.begin(), names.end());
  return names;
}

const std::vector<std::string> kBasis = {"phonema.c7", "phonlen.c7", "BASREZ.C7"};
// A description of three phonemes and a pause, for dictedit to put into its dictionary.
const std::pair<std::string, std::string> kDescription{"a.pc7", std::string("\x64\0\x60\1\x60\2\x60\xFF\xE0", 9)};

// Runs the case's program with its keys: neither the work folder nor the folder beside it gains
// or loses a name, and the program says the file would not open.
void runWithoutANewFile(const NameCase& c) {
  SCOPED_TRACE(c.what);
  EscapeFolder folder(c);
  const std::vector<std::string> before = namesIn(folder.machine.dir());
  std::string error, screen;
  ASSERT_TRUE(folder.machine.keys(std::string(c.keys) + " wait:300 shot:end", &error,
                                  [&screen](pc::Pc& m, const std::string&) {
                                    screen = pc::screenText(m.video);
                                    return std::string();
                                  }))
      << error;
  folder.machine.run(c.main);
  EXPECT_EQ(namesIn(folder.outside), std::vector<std::string>{"outside.txt"});
  EXPECT_EQ(fileText(folder.outside / "outside.txt"), "1 2 3\n");
  EXPECT_EQ(namesIn(folder.machine.dir()), before);
  EXPECT_NE(screen.find("Файл не открыт"), std::string::npos) << screen;
}

TEST(WorkFolder, LinksLeadingOutAreNotThereForThePrograms) {
  const NameCase cases[] = {
      {"scorepad F8", scorepadMain, {"git"}, {}, "F8 'up/EVIL5' Enter"},
      {"scorepad F7 through a file link", scorepadMain, {"git"}, {}, "F7 'lnk.not' Enter"},
      {"dictedit Ctrl+F3", dicteditMain, {"phonema.c7"}, {kDescription}, "F5 'a' Enter F6 Ctrl+F3 'up/EVIL5' Enter"},
      {"dictedit Ctrl+F5", dicteditMain, {"phonema.c7"}, {kDescription}, "F5 'a' Enter F6 Ctrl+F5 'up/EVIL5' Enter"},
      {"phonbase Ctrl+F3", phonbaseMain, kBasis, {}, "Down Enter Ctrl+F3 'up/EVIL5' Enter"},
  };
  for (const NameCase& c : cases) runWithoutANewFile(c);
}

// DOS refuses a name with an empty base, a wildcard, a control code or one of its separators, and
// the program shows its ordinary failure.
TEST(WorkFolder, NamesDosRefusesAreNotCreated) {
  const NameCase cases[] = {
      {"phonbase Ctrl+F3, empty answer: \".pc7\"", phonbaseMain, kBasis, {}, "Down Enter Ctrl+F3 Enter"},
      {"scorepad F8 wildcards", scorepadMain, {"git"}, {}, "F8 'a*b?' Enter"},
      {"scorepad F8 a separator", scorepadMain, {"git"}, {}, "F8 'a+b' Enter"},
      {"scorepad F8 a hidden name", scorepadMain, {"git"}, {}, "F8 '.x' Enter"},
      {"dictedit Ctrl+F5 a separator",
       dicteditMain,
       {"phonema.c7"},
       {kDescription},
       "F5 'a' Enter F6 Ctrl+F5 'b;c' Enter"},
  };
  for (const NameCase& c : cases) runWithoutANewFile(c);
}

}  // namespace
