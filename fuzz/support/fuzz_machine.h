// A headless machine for one fuzz input: a private work folder holding the input under the
// name the program reads, no keys (a program that waits for one ends the run), and the
// program's own reading code run against it.
#pragma once

#include <cstddef>
#include <cstdint>
#include <filesystem>
#include <functional>
#include <span>
#include <string_view>
#include <vector>

#include "host/key_script.h"
#include "pc/pc.h"

namespace fuzz {

// The folder of this process, emptied before each input.
const std::filesystem::path& workFolder();

// Writes `bytes` as `name` into the emptied work folder.
void putFile(std::string_view name, std::span<const std::uint8_t> bytes);

// Adds `bytes` as `name` beside the input.
void addFile(std::string_view name, std::span<const std::uint8_t> bytes);

// Copies the generated default data file `name` (kubex.dat, phonema.c7, ...) into the work
// folder beside the input, for a program that needs its other start-up files. A file that
// cannot be copied ends the process with a message (exit code 3): the run would be meaningless.
void copyDefaultData(std::string_view name);

// Runs `body` on a fresh headless machine over the work folder. The run ends normally, by the
// program's exit or by waiting for a key that no one will press; every other outcome (a crash,
// a sanitizer report, an exception of another kind) is a fault the fuzzer reports.
// A run that reaches the machine's time limit (ten minutes of virtual time) is a hang, unless
// `timeLimitIsFault` is false (a key script's own waits may be that long).
void runOnMachine(const std::function<void(pc::Pc&)>& body, std::string_view keys = "");
void runOnMachine(const std::function<void(pc::Pc&)>& body, std::vector<host::ScriptItem> keys,
                  bool timeLimitIsFault = true);

}  // namespace fuzz
