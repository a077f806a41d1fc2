// The runner as a program's executable starts it: command-line options and a key script, both
// from the input, then a small program that echoes the keys it reads to the screen and into a
// file, passes time on "w" and exits on "q". Headless always; every path the options or the
// script name (--script, --audio-out, --audio-in, shot:) must be a plain name, so all of them
// stay in the fuzz run's own folder, the current directory of the run.
//
// The input: option words one per line, a NUL byte, then the script (written as keys.txt and
// given as --script before the fuzzed options, which may name another). Without a NUL it is
// all script.
#include <unistd.h>

#include <algorithm>
#include <cstdint>
#include <fstream>
#include <iterator>
#include <string>
#include <string_view>
#include <vector>

#include "fuzz/support/fuzz_machine.h"
#include "host/key_script.h"
#include "host/options.h"
#include "host/runner.h"
#include "pc/libraries/crt.h"

namespace {

constexpr double kLongestRunSeconds = 60;  // more virtual time per input makes the fuzzer crawl

int echoProgram(pc::Pc& pc, std::span<const std::string> args) {
  pc::Crt crt(pc);
  crt.writeLn("keys:");
  const auto file = pc.dos.create("typed.txt");
  for (;;) {
    const pc::Key k = pc.readKey();
    if (k.ch == 'q') {
      if (file.ok()) pc.dos.close(file.value);
      pc.dos.exit(static_cast<int>(args.size()));
    }
    if (k.ch == 'w') crt.delay(250);
    crt.write(static_cast<char>(k.ch ? k.ch : '*'));
    if (file.ok()) {
      const std::uint8_t b = k.ch;
      pc.dos.write(file.value, std::span(&b, 1));
    }
  }
}

bool plainName(const std::string& name) { return name.find('/') == std::string::npos && name != ".."; }

std::string fileText(const std::string& name) {
  std::error_code ec;
  if (!std::filesystem::is_regular_file(name, ec)) return {};  // the runner refuses it
  std::ifstream in(name, std::ios::binary);
  return {std::istreambuf_iterator<char>(in), {}};
}

// The options as the runner will take them keep every path in the folder, and the run is short.
bool confined(const std::vector<std::string>& args) {
  const host::ParsedOptions parsed = host::parseOptions(args);
  if (!parsed.error.empty()) return true;  // refused before anything is opened
  const host::Options& o = parsed.options;
  if (o.maxSeconds > kLongestRunSeconds) return false;
  for (const std::string* path : {&o.scriptFile, &o.audioOut, &o.audioIn})
    if (!path->empty() && !plainName(*path)) return false;
  std::string script = o.keys;
  if (!o.scriptFile.empty()) script += '\n' + fileText(o.scriptFile);
  return std::ranges::all_of(host::parseScript(script).items, [](const host::ScriptItem& item) {
    return item.kind != host::ScriptItem::Kind::Shot || plainName(item.file);
  });
}

// A tenth of a second of 48 kHz mono silence for --audio-in in.wav.
std::vector<std::uint8_t> smallWav() {
  const std::uint32_t frames = 4800, dataBytes = frames * 2;
  std::vector<std::uint8_t> w;
  auto text = [&](const char* s) { w.insert(w.end(), s, s + 4); };
  auto le = [&](std::uint32_t v, int bytes) {
    for (int i = 0; i < bytes; ++i) w.push_back(static_cast<std::uint8_t>(v >> (8 * i)));
  };
  text("RIFF"), le(36 + dataBytes, 4), text("WAVE"), text("fmt "), le(16, 4), le(1, 2), le(1, 2), le(48000, 4),
      le(96000, 4), le(2, 2), le(16, 2), text("data"), le(dataBytes, 4);
  w.resize(w.size() + dataBytes, 0);
  return w;
}

}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
  const std::string_view input(reinterpret_cast<const char*>(data), size);
  const std::size_t nul = input.find('\0');
  const std::string_view options = nul == std::string_view::npos ? std::string_view() : input.substr(0, nul);
  const std::string_view script = nul == std::string_view::npos ? input : input.substr(nul + 1);

  fuzz::putFile("keys.txt", {reinterpret_cast<const std::uint8_t*>(script.data()), script.size()});
  const std::vector<std::uint8_t> wav = smallWav();
  fuzz::addFile("in.wav", wav);

  std::vector<std::string> args = {"echo", "--headless", "--max-seconds", "60", "--script", "keys.txt"};
  for (std::size_t at = 0; at < options.size();) {
    const std::size_t end = std::min(options.find('\n', at), options.size());
    args.emplace_back(options.substr(at, end - at));
    at = end + 1;
  }
  if (!confined({args.begin() + 1, args.end()})) return 0;

  static const std::filesystem::path home = std::filesystem::current_path();
  std::filesystem::current_path(fuzz::workFolder());  // the runner's work folder is "."
  std::vector<char*> argv;
  for (std::string& a : args) argv.push_back(a.data());
  argv.push_back(nullptr);
  host::runProgram("echo", echoProgram, static_cast<int>(args.size()), argv.data());
  std::filesystem::current_path(home);
  return 0;
}
