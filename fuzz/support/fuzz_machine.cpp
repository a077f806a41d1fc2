#include "fuzz/support/fuzz_machine.h"

#include <unistd.h>

#include <cstdio>
#include <cstdlib>
#include <fstream>
#include <memory>

#include "host/headless.h"
#include "host/key_script.h"

namespace fuzz {

namespace fs = std::filesystem;

const fs::path& workFolder() {
  static const fs::path dir = [] {
    // /dev/shm keeps the many small writes off the disk where it exists.
    const fs::path base = fs::is_directory("/dev/shm") ? fs::path("/dev/shm") : fs::temp_directory_path();
    // The process id keeps fuzzers running side by side out of each other's files.
    fs::path d = base / ("workstation_fuzz_" + std::to_string(::getpid()));
    fs::create_directories(d);
    return d;
  }();
  return dir;
}

void putFile(std::string_view name, std::span<const std::uint8_t> bytes) {
  std::error_code ec;
  for (const auto& e : fs::directory_iterator(workFolder(), ec)) fs::remove_all(e.path(), ec);
  addFile(name, bytes);
}

void addFile(std::string_view name, std::span<const std::uint8_t> bytes) {
  std::ofstream out(workFolder() / std::string(name), std::ios::binary);
  out.write(reinterpret_cast<const char*>(bytes.data()), static_cast<std::streamsize>(bytes.size()));
  out.close();
  if (!out) {
    std::fprintf(stderr, "fuzz: cannot write %s into the work folder %s\n", std::string(name).c_str(),
                 workFolder().string().c_str());
    std::exit(3);
  }
}

void copyDefaultData(std::string_view name) {
  // Without the default data every input would only test "file not found": that is a broken
  // fuzz run, not a finding, so it stops at once and says why.
  const fs::path from = fs::path(DEFAULT_DATA_DIR) / std::string(name);
  std::error_code ec;
  fs::copy_file(from, workFolder() / std::string(name), fs::copy_options::overwrite_existing, ec);
  if (ec) {
    std::fprintf(stderr, "fuzz: cannot copy the default data file %s: %s (build the data first)\n",
                 from.string().c_str(), ec.message().c_str());
    std::exit(3);
  }
}

void runOnMachine(const std::function<void(pc::Pc&)>& body, std::string_view keys) {
  auto script = host::parseScript(keys);
  // A script that does not parse aborts, so a mistyped key string cannot pass as a run.
  if (!script.error.empty()) {
    std::fprintf(stderr, "%s\n", script.error.c_str());
    std::abort();
  }
  runOnMachine(body, std::move(script.items));
}

void runOnMachine(const std::function<void(pc::Pc&)>& body, std::vector<host::ScriptItem> keys, bool timeLimitIsFault) {
  pc::PcConfig config;
  config.workDir = workFolder();
  config.speechDriver = false;
  config.maxVirtualTime = 600 * pc::kNsPerSecond;  // a reader that never ends is a fault too
  auto machine = std::make_unique<pc::Pc>(config);
  host::HeadlessHost front(host::KeyScript(std::move(keys), {}));
  machine->setHost(&front);
  try {
    body(*machine);
  } catch (const pc::ProgramExit&) {
  } catch (const pc::RunEnded& e) {
    if (e.code == 124 && timeLimitIsFault) {  // virtual time ran out: the reader hangs
      std::fprintf(stderr, "the run did not end within its virtual time\n");
      std::abort();
    }
  }
  machine->setHost(nullptr);
}

}  // namespace fuzz
