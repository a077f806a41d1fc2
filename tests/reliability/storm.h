// Key storms: a program driven by a long run of seeded random keys, headless, in a work folder
// holding the default data. A program that ends is started again with the keys that are left,
// as a user at the launcher would. What a storm checks is written in storm_test.cpp.
#pragma once

#include <cstdint>
#include <filesystem>
#include <map>
#include <set>
#include <string>
#include <vector>

#include "host/key_script.h"
#include "host/runner.h"
#include "pc/resident.h"

namespace storm {

// Every key the front end can name: the named keys and the printable characters, each plain and
// with Shift, Ctrl and Alt where that makes a key, and the Cyrillic letters of the Russian layout.
std::vector<pc::Key> keyVocabulary();

// `count` keys from `seed`: single keys, typed words in either layout, and long runs of one key.
std::vector<host::ScriptItem> randomKeys(std::uint32_t seed, std::size_t count);

// When the storm's time is up the program must look at the keyboard again within this much
// more virtual time, whatever it was doing (a piece being played, a recording).
constexpr pc::Nanos kAnsweringGraceNs = 3600 * pc::kNsPerSecond;

struct StormResult {
  std::vector<int> exitCodes;  // one per run that ended, in order
  std::size_t keysDelivered = 0;
  bool outOfTime = false;  // the storm's virtual time ran out before the keys
  bool answering = false;  // then: the program looked at the keyboard again in its grace
  std::string lastScreen;  // the screen's text at the end of the last run
};

// Runs `main` in `workDir` until the keys are spent or `virtualSeconds` have passed in all:
// each run on a fresh machine (the work folder carries over). A key is taken when the
// program looks at the keyboard, so a program that plays or records takes keys at its pace.
// `residents` are installed on each machine before the program starts, as the runner does.
StormResult runStorm(host::ProgramMain main, const std::filesystem::path& workDir, std::vector<host::ScriptItem> keys,
                     double virtualSeconds, const std::vector<pc::Resident>& residents = {});

// The folder's regular files and their bytes.
std::map<std::string, std::string> folderContents(const std::filesystem::path& dir);

}  // namespace storm
