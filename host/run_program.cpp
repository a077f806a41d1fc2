// runProgram: an executable's whole run with the window or headless, and its sound files.
#include <algorithm>
#include <cstdio>
#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <memory>
#include <optional>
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

// --help: the shared options, then the program's own keys.
void printHelp(const std::string& program, std::span<const pc::Resident> residents, std::string_view keysTable) {
  const bool driverBuilt =
      std::any_of(residents.begin(), residents.end(), [](const pc::Resident& r) { return r.speechDriver; });
  std::fputs(optionsHelp(program, driverBuilt).c_str(), stdout);
  std::fputs(keysHelp(program, keysTable).c_str(), stdout);
}

// The key script: --keys, then the lines of --script. Nothing, with a message, when the file
// cannot be read or the script does not parse.
std::optional<ParsedScript> readScript(const Options& o, const std::string& program) {
  std::string scriptText = o.keys;
  if (!o.scriptFile.empty()) {
    // A folder opens as a stream that reads nothing: refused like a missing file.
    std::error_code ec;
    std::ifstream in;
    if (!std::filesystem::is_directory(o.scriptFile, ec)) in.open(o.scriptFile);
    if (!in.is_open() || !in) {
      std::fprintf(stderr, "%s: cannot read the key script %s\n", program.c_str(), o.scriptFile.c_str());
      return std::nullopt;
    }
    std::stringstream ss;
    ss << in.rdbuf();
    scriptText += '\n';
    scriptText += ss.str();
  }
  ParsedScript script = parseScript(scriptText);
  if (!script.error.empty()) {
    std::fprintf(stderr, "%s: %s\n", program.c_str(), script.error.c_str());
    return std::nullopt;
  }
  return script;
}

struct SoundFiles {
  std::unique_ptr<WavWriter> out;  // --audio-out
  std::unique_ptr<WavSource> in;   // --audio-in
};

// Creates --audio-out and opens --audio-in; false, with a message, when one cannot be.
bool openSoundFiles(const Options& o, const std::string& program, SoundFiles& files) {
  std::string error;
  if (!o.audioOut.empty()) {
    files.out = WavWriter::create(o.audioOut, error);
    if (!files.out) {
      std::fprintf(stderr, "%s: %s\n", program.c_str(), error.c_str());
      return false;
    }
  }
  if (!o.audioIn.empty()) {
    files.in = WavSource::open(o.audioIn, error);
    if (!files.in) {
      std::fprintf(stderr, "%s: %s\n", program.c_str(), error.c_str());
      return false;
    }
  }
  return true;
}

struct FrontEnd {
  std::unique_ptr<pc::Host> host;
  KeyScript* script = nullptr;  // the script as the front end now holds it
};

// Headless or the window, given the script and the sound files; nothing, with a message, when
// the window cannot open.
std::optional<FrontEnd> makeFrontEnd(pc::Pc& machine, const Options& o, KeyScript keys, const std::string& program,
                                     const SoundFiles& files) {
  FrontEnd f;
  if (o.headless) {
    auto headless = std::make_unique<HeadlessHost>(std::move(keys));
    f.script = &headless->script();
    f.host = std::move(headless);
    if (files.out) machine.board.setAudioSink(files.out.get());
    if (files.in) machine.board.setAudioSource(files.in.get());
    return f;
  }
  // The window tees its sound into --audio-out and takes --audio-in over the microphone.
  std::string error;
  auto window = makeWindowHost(machine, o, std::move(keys), program, error, {files.out.get(), files.in.get()});
  if (!window) {
    std::fprintf(stderr, "%s: %s\n", program.c_str(), error.c_str());
    return std::nullopt;
  }
  f.script = &window->script();
  f.host = std::move(window);
  return f;
}

// The program on the machine with its residents; its exit code, or the code of the run's end.
int runWithResidents(pc::Pc& machine, ProgramMain main, std::span<const pc::Resident> residents, const Options& o,
                     KeyScript& script, const std::string& program) {
  // Declared after the machine, so the residents end before it does.
  const std::vector<std::shared_ptr<void>> installed = installResidents(machine, residents);
  try {
    const int code = runOnMachine(machine, main, o.programArgs);
    // The program exited on its own: shots still due show the screen it left, so that a
    // message it ended with can be seen headless.
    script.takeShotsLeft(machine);
    return code;
  } catch (const pc::RunEnded& e) {
    if (e.code != 0) std::fprintf(stderr, "%s: %s\n", program.c_str(), e.reason.c_str());
    return e.code;
  }
}

// Hands the sound back and closes --audio-out: a recording that could not be written is a
// failure even when the program ended well.
int finishRun(pc::Pc& machine, FrontEnd& frontEnd, SoundFiles& files, const Options& o, const std::string& program,
              int code) {
  machine.board.sync();
  machine.board.setAudioSink(nullptr);
  machine.setHost(nullptr);
  frontEnd.host.reset();  // the window hands back the sound before the file is closed
  std::string error;
  if (files.out && !files.out->finish(error)) {
    std::fprintf(stderr, "%s: %s: %s\n", program.c_str(), o.audioOut.c_str(), error.c_str());
    if (code == 0) code = 1;
  }
  return code;
}

}  // namespace

int runProgram(std::string_view name, ProgramMain main, int argc, char** argv, std::span<const pc::Resident> residents,
               std::string_view keysTable) {
  const std::string program(name);
  const ParsedOptions parsed = parseOptions(std::vector<std::string>(argv + 1, argv + argc));
  if (!parsed.error.empty()) {
    std::fprintf(stderr, "%s: %s\n", program.c_str(), parsed.error.c_str());
    return 2;
  }
  const Options& o = parsed.options;
  if (o.help) {
    printHelp(program, residents, keysTable);
    return 0;
  }
  if (o.desktop && !enterDesktopWorkFolder(program)) return 1;
  std::optional<ParsedScript> script = readScript(o, program);
  if (!script) return 2;

  auto machine = std::make_unique<pc::Pc>(configFor(o));
  SoundFiles files;
  if (!openSoundFiles(o, program, files)) return 2;
  std::optional<FrontEnd> frontEnd =
      makeFrontEnd(*machine, o, KeyScript(std::move(script->items), writeShot), program, files);
  if (!frontEnd) return 1;
  machine->setHost(frontEnd->host.get());
  const int code = runWithResidents(*machine, main, residents, o, *frontEnd->script, program);
  return finishRun(*machine, *frontEnd, files, o, program, code);
}

}  // namespace host
