// Every program survives 100,000 seeded random keys: no sanitizer report, no crash, no hang,
// every run ends with one of the program's own exit codes or waits for the next key when the
// keys are spent, and every file in the work folder is unchanged or a whole file the program
// wrote (no temporary left behind, no length a program never writes).
#include <gtest/gtest.h>
#include <unistd.h>

#include <algorithm>
#include <filesystem>
#include <functional>
#include <set>
#include <string>

#include "common/speech/dictionary.h"
#include "speechdriver/resident.h"
#include "storm.h"

int wavelabMain(pc::Pc&, std::span<const std::string>);
int drumkitMain(pc::Pc&, std::span<const std::string>);
int dictaphoneMain(pc::Pc&, std::span<const std::string>);
int phonbaseMain(pc::Pc&, std::span<const std::string>);
int dicteditMain(pc::Pc&, std::span<const std::string>);
int scorepadMain(pc::Pc&, std::span<const std::string>);
int speakdemoMain(pc::Pc&, std::span<const std::string>);

namespace {

namespace fs = std::filesystem;

constexpr std::size_t kStormKeys = 100'000;

struct StormCase {
  const char* name;
  host::ProgramMain main;
  std::vector<const char*> data;  // default data files in the work folder
  std::set<int> exitCodes;        // the program's own
  // A file the program may have written: its size is one the program writes.
  std::function<bool(const std::string& name, const std::string& bytes)> written;
  double virtualSeconds = 600;  // for the whole storm
  bool speechDriver = false;    // the resident speech driver installed
};

void PrintTo(const StormCase& c, std::ostream* os) { *os << c.name; }

class Storm : public ::testing::TestWithParam<StormCase> {};

TEST_P(Storm, SurvivesRandomKeys) {
  const StormCase& c = GetParam();
  const fs::path dir = fs::temp_directory_path() / ("storm_" + std::string(c.name) + "_" + std::to_string(::getpid()));
  fs::remove_all(dir);
  fs::create_directories(dir);
  for (const char* f : c.data) fs::copy_file(fs::path(DEFAULT_DATA_DIR) / f, dir / f);
  const auto before = storm::folderContents(dir);

  // Each program has its own seed, so the storms differ; a seed that found a fault stays here.
  const std::uint32_t seed = static_cast<std::uint32_t>(std::hash<std::string>{}(c.name));
  const storm::StormResult r =
      storm::runStorm(c.main, dir, storm::randomKeys(seed, kStormKeys), c.virtualSeconds,
                      c.speechDriver ? std::vector{speechdriver::resident()} : std::vector<pc::Resident>{});

  if (r.outOfTime) {
    EXPECT_TRUE(r.answering) << "no key looked for within an hour after the storm's time, after " << r.keysDelivered
                             << " keys, on this screen:\n"
                             << r.lastScreen;
  } else {
    EXPECT_EQ(r.keysDelivered, kStormKeys) << "a run ended without taking any key, on this screen:\n" << r.lastScreen;
  }
  std::printf("%s: %zu keys in %zu runs%s\n", c.name, r.keysDelivered, r.exitCodes.size() + (r.outOfTime ? 1 : 0),
              r.outOfTime ? ", still answering when its time ran out" : "");
  for (const int code : r.exitCodes) EXPECT_TRUE(c.exitCodes.count(code)) << "exit code " << code;
  for (const auto& [name, bytes] : storm::folderContents(dir)) {
    EXPECT_EQ(name.find(".~new"), std::string::npos) << name << " left half-written";
    const auto old = before.find(name);
    if (old != before.end() && old->second == bytes) continue;
    EXPECT_TRUE(c.written && c.written(name, bytes)) << name << ": " << bytes.size() << " bytes";
  }
  fs::remove_all(dir);
}

std::string lowerCase(const std::string& name) {
  std::string lower;
  for (char ch : name) lower += static_cast<char>(std::tolower(static_cast<unsigned char>(ch)));
  return lower;
}

bool wavelabFile(const std::string& name, const std::string& bytes) {
  const std::size_t size = bytes.size();
  // PARAM.TAB is 1,536 bytes; a signal file is whole runs of 512 samples of two bytes.
  const std::string lower = lowerCase(name);
  return (lower == "param.tab" && size == 1536) || (size > 0 && size % 1024 == 0);
}

bool phonbaseFile(const std::string& name, const std::string& bytes) {
  const std::size_t size = bytes.size();
  // The basis files at their sizes; descriptions and signal files are whatever the user
  // named them, of any length a stretch can have.
  const std::string lower = lowerCase(name);
  if (lower == "phonema.c7") return size == 1024;
  if (lower == "phonlen.c7") return size == 256;
  if (lower == "basrez.c7") return size % 128 == 0 && size <= 32256;
  return true;
}

bool scorepadFile(const std::string&, const std::string& bytes) {
  // Piece files: whole 6-byte records.
  return bytes.size() % 6 == 0;
}

bool dicteditFile(const std::string& name, const std::string& bytes) {
  // A dictionary it wrote reads back whole; a description is any element's bytes.
  const std::string lower = lowerCase(name);
  if (lower.ends_with(".c7"))
    return speech::readDictionary({reinterpret_cast<const std::uint8_t*>(bytes.data()), bytes.size()}).ok();
  return lower.ends_with(".pc7");
}

INSTANTIATE_TEST_SUITE_P(
    Programs, Storm,
    ::testing::Values(StormCase{"wavelab", wavelabMain, {"PARAM.TAB"}, {0}, wavelabFile},
                      StormCase{"drumkit", drumkitMain, {"kubex.gfx", "kubex.dat"}, {0}, nullptr, 3000},
                      StormCase{"dictaphone", dictaphoneMain, {}, {0}, nullptr},
                      StormCase{
                          "phonbase", phonbaseMain, {"phonema.c7", "phonlen.c7", "BASREZ.C7"}, {0, 1}, phonbaseFile},
                      StormCase{"dictedit", dicteditMain, {"phonema.c7"}, {0, 1}, dicteditFile, 600, true},
                      StormCase{"speakdemo", speakdemoMain, {"demovoc.c7"}, {0, 1}, nullptr, 3000, true},
                      StormCase{"scorepad", scorepadMain, {"git", "demo.not"}, {0}, scorepadFile}),
    [](const auto& info) { return std::string(info.param.name); });

}  // namespace
