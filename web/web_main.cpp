// The page's machine: the launcher (or the program the page names) on a machine with the
// residents, the work folder mounted at /work by the page before this starts.
#include <emscripten.h>

#include <cstdio>
#include <memory>
#include <string>
#include <vector>

#include "host/key_script.h"
#include "host/options.h"
#include "host/runner.h"
#include "launcher/launcher.h"
#include "pc/display/render_text.h"
#include "web/browser.h"
#include "web/residents.h"
#include "web/web_host.h"

namespace {

// The one machine of the page and its front end, for the calls from the page.
pc::Pc* gMachine = nullptr;
web::WebHost* gHost = nullptr;

host::ProgramMain programNamed(const std::string& name) {
  if (name == "launcher") return &launcherMain;
  for (const launcher::BuiltProgram& p : launcher::builtPrograms())
    if (name == p.name) return p.main;
  return nullptr;
}

int run(int argc, char** argv) {
  // argv[1]: the program (the launcher when the page names none), then the front-end options
  // the page took from its address, as on the command line.
  const std::string program = argc > 1 ? argv[1] : "launcher";
  const host::ProgramMain main = programNamed(program);
  if (!main) {
    std::fprintf(stderr, "no program named '%s'\n", program.c_str());
    return 2;
  }
  const std::vector<std::string> args(argv + std::min(argc, 2), argv + argc);
  const host::ParsedOptions parsed = host::parseOptions(args);
  if (!parsed.error.empty()) {
    std::fprintf(stderr, "%s: %s\n", program.c_str(), parsed.error.c_str());
    return 2;
  }
  const host::Options& o = parsed.options;
  host::ParsedScript script = host::parseScript(o.keys);
  if (!script.error.empty()) {
    std::fprintf(stderr, "%s: %s\n", program.c_str(), script.error.c_str());
    return 2;
  }
  pc::PcConfig config = host::configFor(o);
  config.workDir = "/work";
  auto machine = std::make_unique<pc::Pc>(config);
  // The page has no files to write shots to: a shot item of a script shows the screen in the
  // page's console instead (the test hook reads the screen directly).
  host::KeyScript keys(std::move(script.items), [](pc::Pc& pc, const std::string& file) {
    std::printf("shot %s:\n%s", file.c_str(), pc::screenText(pc.video).c_str());
    return std::string();
  });
  auto frontEnd = std::make_unique<web::WebHost>(*machine, std::move(keys));
  machine->setHost(frontEnd.get());
  gMachine = machine.get();
  gHost = frontEnd.get();
  const std::vector<pc::Resident> residents = web::residents();
  const std::vector<std::shared_ptr<void>> installed = host::installResidents(*machine, residents);
  int code = 0;
  try {
    code = host::runOnMachine(*machine, main, o.programArgs);
    frontEnd->script().takeShotsLeft(*machine);
  } catch (const pc::RunEnded& e) {
    if (e.code != 0) std::fprintf(stderr, "%s: %s\n", program.c_str(), e.reason.c_str());
    code = e.code;
  }
  machine->board.sync();
  gHost = nullptr;
  gMachine = nullptr;
  machine->setHost(nullptr);
  frontEnd.reset();
  return code;
}

}  // namespace

int main(int argc, char** argv) {
  const int code = run(argc, argv);
  webEnded(code);
  return code;
}

// The page's calls.
extern "C" {

EMSCRIPTEN_KEEPALIVE void webKeyDown(int scancode, int mod, int typed) {
  if (gHost) gHost->keyDown(scancode, mod, static_cast<std::uint32_t>(typed));
}

EMSCRIPTEN_KEEPALIVE void webKeyUp(int scancode) {
  if (gHost) gHost->keyUp(scancode);
}

EMSCRIPTEN_KEEPALIVE void webFocusLost() {
  if (gHost) gHost->focusLost();
}

EMSCRIPTEN_KEEPALIVE void webToggleLayout() {
  if (gHost) gHost->toggleLayout();
}

// A buffer for `count` captured frames; the page fills it and calls webCaptured.
EMSCRIPTEN_KEEPALIVE float* webCaptureBuffer(int count) {
  static std::vector<float> buffer;
  buffer.resize(static_cast<std::size_t>(std::max(count, 0)));
  return buffer.data();
}

EMSCRIPTEN_KEEPALIVE void webCaptured(const float* samples, int count) {
  if (gHost && count > 0) gHost->captured(samples, static_cast<std::size_t>(count));
}

// The test hook: the screen's text (UTF-8) and picture (640x200 RGBA) as a headless shot
// reads them, and whether the machine has settled waiting for a key.
EMSCRIPTEN_KEEPALIVE const char* webScreenText() {
  static std::string text;
  text = gMachine ? pc::screenText(gMachine->video) : std::string();
  return text.c_str();
}

EMSCRIPTEN_KEEPALIVE const std::uint32_t* webPicture() {
  static pc::Frame frame;
  static std::vector<std::uint32_t> rgba;
  if (!gMachine) return nullptr;
  gMachine->video.render(frame);
  web::rgbaOf(frame, rgba);
  return rgba.data();
}

EMSCRIPTEN_KEEPALIVE int webSettled() { return gHost && gHost->settled() ? 1 : 0; }

}  // extern "C"
