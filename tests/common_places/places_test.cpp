/*
 * Checks how the work folder and the data folder are chosen, and how the work folder is filled
 * from the data folder. The first test only compares paths computed from strings, while the other
 * two build small folder trees in a TempDir. The seeding test calls the same function repeatedly
 * on one work folder, so each step relies on the files the step before left there.
 */
#include "common/places/places.h"

#include <gtest/gtest.h>

#include <filesystem>
#include <fstream>
#include <string>

#include <unistd.h>

namespace fs = std::filesystem;

namespace {

// A fresh folder for one test, removed at its end.
struct TempDir {
  explicit TempDir(const std::string& name)
      : dir(fs::temp_directory_path() / (name + "_" + std::to_string(::getpid()))) {
    // The process id keeps concurrent runs apart, but an id can come round again, so leftovers
    // under the same name are cleared first. Two live TempDirs in one process need different
    // names.
    fs::remove_all(dir);
    fs::create_directories(dir);
  }
  ~TempDir() { fs::remove_all(dir); }
  const fs::path& path() const { return dir; }
  fs::path dir;
};

// The temporary stream closes at the end of the statement, so the text is in the file before the
// next call reads it. The parent folder must already exist, since a failed open is not reported.
void write(const fs::path& p, const std::string& text) { std::ofstream(p) << text; }

// A file that cannot be opened reads as an empty string, so a missing copy shows up as a failed
// comparison.
std::string read(const fs::path& p) {
  std::ifstream in(p);
  return std::string(std::istreambuf_iterator<char>(in), {});
}

TEST(Places, TheDesktopWorkFolderFollowsTheXdgRules) {
  struct Case {
    const char* xdg;
    const char* home;
    const char* want;
  };
  const Case cases[] = {
      {"/x/data", "/home/u", "/x/data/workstation/work"},
      {nullptr, "/home/u", "/home/u/.local/share/workstation/work"},
      {"", "/home/u", "/home/u/.local/share/workstation/work"},          // empty: unset
      {"rel/data", "/home/u", "/home/u/.local/share/workstation/work"},  // relative: ignored
      {nullptr, nullptr, ""},
      {nullptr, "not/absolute", ""},
  };
  for (const Case& c : cases) {
    // The message replaces null with "(unset)", because a null char pointer must not be streamed.
    EXPECT_EQ(places::desktopWorkFolder(c.xdg, c.home), fs::path(c.want))
        << (c.xdg ? c.xdg : "(unset)") << " " << (c.home ? c.home : "(unset)");
  }
}

TEST(Places, TheDataFolderIsTheBuildsOrTheInstallations) {
  TempDir dir("places_data");
  const fs::path build = dir.path() / "build", installed = dir.path() / "usr";
  fs::create_directories(build / "bin");
  fs::create_directories(build / "data");
  fs::create_directories(installed / "bin");
  fs::create_directories(installed / "share" / "workstation");
  // No executable is created at these paths: the folders beside bin decide the answer, and where
  // neither layout exists it is an empty path.
  EXPECT_EQ(places::defaultDataFolderFor(build / "bin" / "wavelab"), build / "data");
  EXPECT_EQ(places::defaultDataFolderFor(installed / "bin" / "wavelab"), installed / "share" / "workstation");
  EXPECT_EQ(places::defaultDataFolderFor(dir.path() / "elsewhere" / "bin" / "wavelab"), fs::path());
}

TEST(Places, SeedingMakesTheFolderAndNeverOverwritesTheUsersFiles) {
  TempDir dir("places_seed");
  // Neither a nor b exists yet, so seeding has to make every level of the path.
  const fs::path data = dir.path() / "data", work = dir.path() / "a" / "b" / "work";
  fs::create_directories(data / "subfolder");
  write(data / "PARAM.TAB", "default");
  write(data / "kubex.dat", "drums");
  std::string error;
  ASSERT_TRUE(places::seedWorkFolder(data, work, error)) << error;
  EXPECT_EQ(read(work / "PARAM.TAB"), "default");
  EXPECT_EQ(read(work / "kubex.dat"), "drums");
  EXPECT_FALSE(fs::exists(work / "subfolder"));  // files only, as ./run seeds work/

  write(work / "PARAM.TAB", "mine");
  fs::remove(work / "kubex.dat");
  ASSERT_TRUE(places::seedWorkFolder(data, work, error)) << error;
  EXPECT_EQ(read(work / "PARAM.TAB"), "mine");
  EXPECT_EQ(read(work / "kubex.dat"), "drums");  // a file removed comes back

  // A plain file stands where the folder should go, which must give false and a message.
  write(dir.path() / "a-file", "x");
  EXPECT_FALSE(places::seedWorkFolder(data, dir.path() / "a-file", error));
  EXPECT_NE(error.find("cannot make the work folder"), std::string::npos) << error;
}

}  // namespace
