#include "host/runner.h"

#include <algorithm>
#include <array>
#include <cstdio>
#include <filesystem>
#include <fstream>
#include <memory>
#include <sstream>
#include <vector>

#include "host/headless.h"
#include "host/key_script.h"
#include "host/screenshot.h"
#include "host/wav.h"
#include "host/window.h"

namespace host {

pc::PcConfig configFor(const Options& o) {
  pc::PcConfig c;
  c.workDir = ".";
  if (o.memKb) c.freeMemoryKb = *o.memKb;
  c.adapter = o.adapter;
  c.maxVirtualTime = static_cast<pc::Nanos>(o.maxSeconds * static_cast<double>(pc::kNsPerSecond));
  c.speechDriver = o.speechDriver;
  c.failWritesAfterBytes = o.failWritesAfter;
  c.readOnlyWorkDir = o.readOnly;
  return c;
}

int runOnMachine(pc::Pc& pc, ProgramMain main, std::span<const std::string> args, std::string_view name) {
  // What the program may leave behind is put back when it ends, as a careful shell does: its
  // handlers belong to state that ends with it, so no vector may keep pointing at them.
  std::array<std::uint8_t, 1024> vectors;
  std::copy_n(pc.mem.data(), vectors.size(), vectors.begin());
  const std::uint8_t mask = pc.pic.mask();
  const pc::Board::SlotLatches slots = pc.board.slotLatches();
  const std::vector<std::uint16_t> blocks = pc.dos.blocksInUse();
  const std::vector<std::string> callerArgs = pc.dos.commandLine();
  auto restore = [&] {
    pc.dos.closeAll();
    pc.cli();
    std::copy(vectors.begin(), vectors.end(), pc.mem.data());
    pc.out(0x21, mask);
    pc.sti();
    pc.board.putBackSlotLatches(slots);
    pc.dos.releaseAllBut(blocks);
    pc.dos.setCommandLine(callerArgs);
    if (!name.empty() && pc.host()) pc.host()->programEnded();
  };
  pc.dos.setCommandLine({args.begin(), args.end()});
  if (!name.empty() && pc.host()) pc.host()->programStarted(name);
  // A failing program's last screen is held (by the window) before whatever comes next draws.
  auto ended = [&](int code) {
    if (code != 0 && pc.host()) pc.host()->programFailed(code);
    restore();
    return code;
  };
  try {
    return ended(main(pc, args));
  } catch (const pc::ProgramExit& e) {
    return ended(e.code);
  } catch (const pc::RunEnded&) {
    restore();  // closing abandons files being written: the run did not finish them
    throw;
  }
}

std::vector<std::shared_ptr<void>> installResidents(pc::Pc& pc, std::span<const pc::Resident> residents) {
  std::vector<std::shared_ptr<void>> installed;
  for (const pc::Resident& r : residents) {
    if (r.speechDriver && !pc.config().speechDriver) continue;
    installed.push_back(r.install(pc));
  }
  return installed;
}

int runProgram(std::string_view name, ProgramMain main, int argc, char** argv,
               std::span<const pc::Resident> residents) {
  const std::string program(name);
  std::vector<std::string> args(argv + 1, argv + argc);
  ParsedOptions parsed = parseOptions(args);
  if (!parsed.error.empty()) {
    std::fprintf(stderr, "%s: %s\n", program.c_str(), parsed.error.c_str());
    return 2;
  }
  const Options& o = parsed.options;
  if (o.help) {
    const bool driverBuilt = std::any_of(residents.begin(), residents.end(), [](const pc::Resident& r) { return r.speechDriver; });
    std::fputs(optionsHelp(program, driverBuilt).c_str(), stdout);
    return 0;
  }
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
