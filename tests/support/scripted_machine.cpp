/*
 * Runs program code on a headless machine whose keys come from a parsed script. The constructor
 * makes the work folder, then the machine in it, then installs an empty script; keys() puts in a
 * new host for the next run. The screen is read back through a temporary text shot in the same
 * folder.
 */
#include "tests/support/scripted_machine.h"

#include <unistd.h>

#include <fstream>
#include <iterator>
#include <sstream>

#include "host/key_script.h"
#include "host/runner.h"
#include "host/screenshot.h"

namespace support {

namespace {
// Process id and counter keep folders apart: tag "menu" in process 41 gives menu_41_0, then a
// later call menu_41_1. Leftovers under the same name are deleted first.
std::filesystem::path freshDir(const std::string& tag) {
  static int counter = 0;
  auto d = std::filesystem::temp_directory_path() /
           (tag + "_" + std::to_string(::getpid()) + "_" + std::to_string(counter++));
  std::filesystem::remove_all(d);
  std::filesystem::create_directories(d);
  return d;
}
pc::PcConfig in(pc::PcConfig config, const std::filesystem::path& dir) {
  config.workDir = dir;
  return config;
}
}  // namespace

pc::PcConfig ScriptedMachine::quietConfig() {
  pc::PcConfig c;
  c.speechDriver = false;
  return c;
}

ScriptedMachine::ScriptedMachine(const std::string& tag, pc::PcConfig config, const std::vector<std::string>& dataFiles,
                                 const std::filesystem::path& dataDir)
    : dir_(freshDir(tag)), pc(in(std::move(config), dir_)) {
  for (const auto& name : dataFiles) std::filesystem::copy_file(dataDir / name, dir_ / name);
  keys("");
}

ScriptedMachine::~ScriptedMachine() {
  // host_ is declared after pc and so destroyed before it; detaching leaves pc no dangling
  // pointer.
  pc.setHost(nullptr);
  std::error_code ec;
  std::filesystem::remove_all(dir_, ec);
}

bool ScriptedMachine::keys(const std::string& script, std::string* error, host::ShotWriter shots) {
  pc.keyboardBios.clearBuffer();
  auto parsed = host::parseScript(script);
  if (error) *error = parsed.error;
  // On a parse error the previous host stays installed, though the key buffer is already emptied.
  if (!parsed.error.empty()) return false;
  host_ = std::make_unique<host::HeadlessHost>(host::KeyScript(std::move(parsed.items), std::move(shots)));
  pc.setHost(host_.get());
  return true;
}

ScriptedMachine::Outcome ScriptedMachine::run(int (*main)(pc::Pc&, std::span<const std::string>),
                                              const std::vector<std::string>& args) {
  try {
    return {host::runOnMachine(pc, main, args), false};
  } catch (const pc::RunEnded& e) {
    return {e.code, true};
  }
}

std::string ScriptedMachine::screenText() {
  const auto file = dir_ / "screen-text.txt";
  // A non-empty result from writeShot is treated as failure and gives empty text.
  if (!host::writeShot(pc, file.string()).empty()) return {};
  std::ifstream in(file);
  std::stringstream s;
  s << in.rdbuf();
  in.close();
  std::filesystem::remove(file);
  return s.str();
}

std::string ScriptedMachine::statusLine() {
  const std::string text = screenText();
  // Without a newline, find returns npos and substr keeps the whole text.
  return text.substr(0, text.find('\n'));
}

std::vector<std::uint8_t> readFileBytes(const std::filesystem::path& file) {
  std::ifstream in(file, std::ios::binary);
  return {std::istreambuf_iterator<char>(in), std::istreambuf_iterator<char>()};
}

}  // namespace support
