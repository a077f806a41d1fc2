// runProgram: an executable's whole run with the window or headless, and its sound files.
#include <algorithm>
#include <cstdio>
#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <memory>
#include <sstream>
#include <vector>

#include "common/places/places.h"
#include "host/headless.h"
#include "host/key_script.h"
#include "host/keys_help.h"
#include "host/runner.h"
#include "host/screenshot.h"
#include "host/wav.h"
#include "host/window.h"

namespace host {

namespace {

// Started from its desktop entry, a program works in the user's work folder, made and seeded
// with the default data on first use (never overwriting), and says where on standard error:
// there is no shell whose current folder would mean anything. Relative names of the other
// options (--script, --audio-in) are then taken in that folder too.
bool enterDesktopWorkFolder(const std::string& program) {
  const std::filesystem::path work = places::desktopWorkFolder(std::getenv("XDG_DATA_HOME"), std::getenv("HOME"));
  if (work.empty()) {
    std::fprintf(stderr, "%s: --desktop: neither XDG_DATA_HOME nor HOME names a folder to work in\n", program.c_str());
    return false;
  }
  std::string error;
  if (!places::seedWorkFolder(places::defaultDataFolder(), work, error)) {
    std::fprintf(stderr, "%s: %s\n", program.c_str(), error.c_str());
    return false;
  }
  std::error_code ec;
  std::filesystem::current_path(work, ec);
  if (ec) {
    std::fprintf(stderr, "%s: cannot work in %s: %s\n", program.c_str(), work.c_str(), ec.message().c_str());
    return false;
  }
  std::fprintf(stderr, "%s: working in %s\n", program.c_str(), work.c_str());
  return true;
}

}  // namespace

int runProgram(std::string_view name, ProgramMain main, int argc, char** argv, std::span<const pc::Resident> residents,
               std::string_view keysTable) {
  const std::string program(name);
  std::vector<std::string> args(argv + 1, argv + argc);
  ParsedOptions parsed = parseOptions(args);
  if (!parsed.error.empty()) {
    std::fprintf(stderr, "%s: %s\n", program.c_str(), parsed.error.c_str());
    return 2;
  }
  const Options& o = parsed.options;
  if (o.help) {
    const bool driverBuilt =
        std::any_of(residents.begin(), residents.end(), [](const pc::Resident& r) { return r.speechDriver; });
    std::fputs(optionsHelp(program, driverBuilt).c_str(), stdout);
    std::fputs(keysHelp(program, keysTable).c_str(), stdout);
    return 0;
  }
  if (o.desktop && !enterDesktopWorkFolder(program)) return 1;
  std::string scriptText = o.keys;
  if (!o.scriptFile.empty()) {
    // A folder opens as a stream that reads nothing: refused like a missing file.
    std::error_code ec;
    std::ifstream in;
    if (!std::filesystem::is_directory(o.scriptFile, ec)) in.open(o.scriptFile);
    if (!in.is_open() || !in) {
      std::fprintf(stderr, "%s: cannot read the key script %s\n", program.c_str(), o.scriptFile.c_str());
      return 2;
    }
    std::stringstream ss;
    ss << in.rdbuf();
    scriptText += '\n';
    scriptText += ss.str();
  }
  ParsedScript script = parseScript(scriptText);
  if (!script.error.empty()) {
    std::fprintf(stderr, "%s: %s\n", program.c_str(), script.error.c_str());
    return 2;
  }

  auto machine = std::make_unique<pc::Pc>(configFor(o));
  std::string error;
  std::unique_ptr<WavWriter> audioOut;
  std::unique_ptr<WavSource> audioIn;
  if (!o.audioOut.empty()) {
    audioOut = WavWriter::create(o.audioOut, error);
    if (!audioOut) {
      std::fprintf(stderr, "%s: %s\n", program.c_str(), error.c_str());
      return 2;
    }
  }
  if (!o.audioIn.empty()) {
    audioIn = WavSource::open(o.audioIn, error);
    if (!audioIn) {
      std::fprintf(stderr, "%s: %s\n", program.c_str(), error.c_str());
      return 2;
    }
  }

  KeyScript keys(std::move(script.items), writeShot);
  std::unique_ptr<pc::Host> frontEnd;
  KeyScript* frontEndScript = nullptr;  // the script as the front end now holds it
  if (o.headless) {
    auto headless = std::make_unique<HeadlessHost>(std::move(keys));
    frontEndScript = &headless->script();
    frontEnd = std::move(headless);
    if (audioOut) machine->board.setAudioSink(audioOut.get());
    if (audioIn) machine->board.setAudioSource(audioIn.get());
  } else {
    // The window tees its sound into --audio-out and takes --audio-in over the microphone.
    auto window = makeWindowHost(*machine, o, std::move(keys), program, error, {audioOut.get(), audioIn.get()});
    if (!window) {
      std::fprintf(stderr, "%s: %s\n", program.c_str(), error.c_str());
      return 1;
    }
    frontEndScript = &window->script();
    frontEnd = std::move(window);
  }
  machine->setHost(frontEnd.get());

  // Declared after the machine, so the residents end before it does.
  const std::vector<std::shared_ptr<void>> installed = installResidents(*machine, residents);
  int code = 0;
  try {
    code = runOnMachine(*machine, main, o.programArgs);
    // The program exited on its own: shots still due show the screen it left, so that a
    // message it ended with can be seen headless.
    frontEndScript->takeShotsLeft(*machine);
  } catch (const pc::RunEnded& e) {
    if (e.code != 0) std::fprintf(stderr, "%s: %s\n", program.c_str(), e.reason.c_str());
    code = e.code;
  }
  machine->board.sync();
  machine->board.setAudioSink(nullptr);
  machine->setHost(nullptr);
  frontEnd.reset();  // the window hands back the sound before the file is closed
  if (audioOut && !audioOut->finish(error)) {
    // A recording that could not be written is a failure even when the program ended well.
    std::fprintf(stderr, "%s: %s: %s\n", program.c_str(), o.audioOut.c_str(), error.c_str());
    if (code == 0) code = 1;
  }
  return code;
}

}  // namespace host
