// A headless machine driven by a key script, in a temporary work folder of its own: the fixture
// that tests (and benchmarks) run program routines or whole programs on. Keys are handed over as
// the program polls, `shot:` items write screenshots, and a read after the last key ends the run
// (pc::RunEnded), as in a headless run of the program itself.
#pragma once

#include <cstdint>
#include <filesystem>
#include <memory>
#include <span>
#include <string>
#include <vector>

#include "host/headless.h"
#include "host/key_script.h"
#include "host/screenshot.h"
#include "pc/pc.h"

namespace support {

class ScriptedMachine {
 public:
  // `config.workDir` is replaced by the machine's own folder (named after `tag`), which holds the
  // copies of `dataFiles` taken from `dataDir` (most tests: the build's data folder, DEFAULT_DATA_DIR).
  explicit ScriptedMachine(const std::string& tag, pc::PcConfig config = quietConfig(),
                           const std::vector<std::string>& dataFiles = {}, const std::filesystem::path& dataDir = {});
  ~ScriptedMachine();
  ScriptedMachine(const ScriptedMachine&) = delete;
  ScriptedMachine& operator=(const ScriptedMachine&) = delete;

  // A configuration without the residents, as most tests want.
  static pc::PcConfig quietConfig();

  // Keys for what runs next; keys still in the BIOS buffer are dropped. False (with the parser's
  // message in `error`) when the script does not parse. `shots` takes the script's `shot:` items
  // (a test may act between two keys there instead of writing a picture).
  bool keys(const std::string& script, std::string* error = nullptr, host::ShotWriter shots = host::writeShot);

  // A whole program as the launcher starts it (host::runOnMachine).
  struct Outcome {
    int code = 0;        // the program's exit code, or the code of the run ended from outside
    bool ended = false;  // ended from outside: the script was spent (code 0) or the time was up
  };
  Outcome run(int (*main)(pc::Pc&, std::span<const std::string>), const std::vector<std::string>& args = {});

  // The screen's text (UTF-8 lines), as a `shot:` .txt file has it, and its first row.
  std::string screenText();
  std::string statusLine();

  const std::filesystem::path& dir() const { return dir_; }

 private:
  std::filesystem::path dir_;  // before the machine, which is made in it

 public:
  pc::Pc pc;

 private:
  std::unique_ptr<host::HeadlessHost> host_;
};

// Reads a whole file as bytes (empty when it cannot be read).
std::vector<std::uint8_t> readFileBytes(const std::filesystem::path& file);

}  // namespace support
