// Names typed into the programs stay in the work folder: a symbolic link in it that leads out is
// not there for them, so a save through it fails with the program's ordinary message and
// nothing outside changes; a read through a file link that leads out finds no file.
#include <gtest/gtest.h>

#include <filesystem>
#include <fstream>
#include <string>
#include <vector>

#include "dictedit/dictedit.h"
#include "pc/render_text.h"
#include "phonbase/phonbase.h"
#include "scorepad/scorepad.h"
#include "tests/support/scripted_machine.h"

namespace {

namespace fs = std::filesystem;

using ProgramMain = int (*)(pc::Pc&, std::span<const std::string>);

struct EscapeCase {
  const char* what;
  ProgramMain main;
  std::vector<std::string> dataFiles;                        // from the default data
  std::vector<std::pair<std::string, std::string>> written;  // name, bytes
  const char* keys;     // the last item takes the screen
  const char* message;  // the program's failure message, on the screen then
};

// A work folder with `up` linking to a folder beside it, as `ln -s ../OUTSIDE up` makes it, and
// `lnk.not` to a file there.
class EscapeFolder {
 public:
  explicit EscapeFolder(const EscapeCase& c)
      : machine("escape_test", support::ScriptedMachine::quietConfig(), c.dataFiles, DEFAULT_DATA_DIR),
        outside(machine.dir().string() + "_outside") {
    fs::create_directories(outside);
    std::ofstream(outside / "outside.txt") << "1 2 3\n";
    fs::create_directory_symlink("../" + outside.filename().string(), machine.dir() / "up");
    fs::create_symlink("../" + outside.filename().string() + "/outside.txt", machine.dir() / "lnk.not");
    for (const auto& [name, bytes] : c.written) std::ofstream(machine.dir() / name, std::ios::binary) << bytes;
  }
  ~EscapeFolder() { fs::remove_all(outside); }

  std::vector<std::string> outsideNames() const {
    std::vector<std::string> names;
    for (const auto& e : fs::directory_iterator(outside)) names.push_back(e.path().filename().string());
    return names;
  }

  support::ScriptedMachine machine;
  fs::path outside;
};

std::string fileText(const fs::path& p) {
  std::ifstream in(p, std::ios::binary);
  return {std::istreambuf_iterator<char>(in), {}};
}

TEST(WorkFolder, LinksLeadingOutAreNotThereForThePrograms) {
  const std::vector<std::string> basis = {"phonema.c7", "phonlen.c7", "BASREZ.C7"};
  // A description of three phonemes and a pause, for dictedit to put into its dictionary.
  const std::pair<std::string, std::string> description{"a.pc7", std::string("\x64\0\x60\1\x60\2\x60\xFF\xE0", 9)};
  const EscapeCase cases[] = {
      {"scorepad F8", scorepadMain, {"git"}, {}, "F8 'up/EVIL5' Enter wait:300 shot:end.txt", "Файл не открыт"},
      {"scorepad F7 through a file link", scorepadMain, {"git"}, {}, "F7 'lnk.not' Enter wait:300 shot:end.txt",
       "Файл не открыт"},
      {"dictedit Ctrl+F3", dicteditMain, {"phonema.c7"}, {description}, "F5 'a' Enter F6 Ctrl+F3 'up/EVIL5' Enter wait:300 shot:end.txt",
       "Файл не открыт"},
      {"dictedit Ctrl+F5", dicteditMain, {"phonema.c7"}, {description}, "F5 'a' Enter F6 Ctrl+F5 'up/EVIL5' Enter wait:300 shot:end.txt",
       "Файл не открыт"},
      {"phonbase Ctrl+F3", phonbaseMain, basis, {}, "Down Enter Ctrl+F3 'up/EVIL5' Enter wait:300 shot:end.txt",
       "Файл не открыт"},
  };
  for (const EscapeCase& c : cases) {
    SCOPED_TRACE(c.what);
    EscapeFolder folder(c);
    std::string error, screen;
    ASSERT_TRUE(folder.machine.keys(c.keys, &error, [&screen](pc::Pc& m, const std::string&) {
      screen = pc::screenText(m.video);
      return std::string();
    })) << error;
    folder.machine.run(c.main);
    EXPECT_EQ(folder.outsideNames(), std::vector<std::string>{"outside.txt"});
    EXPECT_EQ(fileText(folder.outside / "outside.txt"), "1 2 3\n");
    EXPECT_NE(screen.find(c.message), std::string::npos) << screen;
  }
}

}  // namespace
