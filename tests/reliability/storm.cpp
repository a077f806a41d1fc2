/*
 * Builds repeatable random key sequences and plays them to a program on simulated machines until
 * the keys or the virtual time run out. The generator draws from a fixed vocabulary of keys; a
 * wrapper around the headless host delivers them and ends a run at the first keyboard poll past
 * the deadline. The driver loop starts a fresh machine after each exit, carrying over the unused
 * keys, the remaining time and the work folder, whose contents can be read into memory for
 * comparison.
 */
#include "storm.h"

#include <fstream>
#include <iterator>
#include <memory>
#include <random>

#include "host/headless.h"
#include "host/screenshot.h"
#include "pc/display/render_text.h"
#include <cstdlib>
#include "pc/pc.h"

namespace storm {

namespace {

constexpr const char* kNamedKeys[] = {"Esc",  "Enter", "Backspace", "Tab",  "Space", "Up",  "Down", "Left", "Right",
                                      "Home", "End",   "PgUp",      "PgDn", "Ins",   "Del", "F1",   "F2",   "F3",
                                      "F4",   "F5",    "F6",        "F7",   "F8",    "F9",  "F10",  "F11",  "F12"};
constexpr const char* kModifiers[] = {"", "Shift+", "Ctrl+", "Alt+"};

// A value below n from the generator (modulo bias is of no concern for a storm).
std::size_t below(std::mt19937& g, std::size_t n) { return static_cast<std::size_t>(g() % n); }

host::ScriptItem keyItem(pc::Key k) {
  host::ScriptItem item;
  item.kind = host::ScriptItem::Kind::Key;
  item.key = k;
  item.source = pc::describeKey(k);
  return item;
}

// The headless front end, until the storm's time is up; then the first look at the keyboard
// ends the run: the program is still answering keys.
class StormHost : public pc::Host {
 public:
  static constexpr int kAnswered = 1000;  // no program's exit code
  StormHost(host::KeyScript keys, pc::Nanos end) : inner_(std::move(keys)), end_(end) {}
  void timeAdvanced(pc::Pc& pc) override { inner_.timeAdvanced(pc); }
  // The deadline is tested only when the program polls. One that stops polling runs on to the
  // machine's own limit, and that difference is how runStorm sets `answering`.
  void keyboardPolled(pc::Pc& pc) override {
    if (pc.now() >= end_) pc.endRun(kAnswered, "the storm's time is up and the program answers");
    inner_.keyboardPolled(pc);
  }
  void keyboardEmpty(pc::Pc& pc) override { inner_.keyboardEmpty(pc); }
  const host::KeyScript& script() const { return inner_.script(); }

 private:
  host::HeadlessHost inner_;
  pc::Nanos end_;
};

}  // namespace

// The order of this list is part of what a seed means: adding or moving a key changes which keys
// randomKeys picks for the same seed.
std::vector<pc::Key> keyVocabulary() {
  std::vector<pc::Key> keys;
  // Drops combinations that name no key and keys already listed, so a key reachable by two names
  // is not drawn twice as often.
  auto add = [&keys](std::optional<pc::Key> k) {
    if (k && std::find(keys.begin(), keys.end(), *k) == keys.end()) keys.push_back(*k);
  };
  for (const char* m : kModifiers) {
    for (const char* n : kNamedKeys) add(pc::keyByName(std::string(m) + n));
    for (char c = '!'; c <= '~'; ++c) add(pc::keyByName(std::string(m) + c));
  }
  // In CP866 the Cyrillic letters lie in 0x80-0xAF and 0xE0-0xF1; the gap between them holds
  // box-drawing characters.
  for (int code = 0x80; code <= 0xF1; ++code)
    if (code < 0xB0 || code >= 0xE0) add(pc::keyForCharacter(static_cast<std::uint8_t>(code)));
  return keys;
}

std::vector<host::ScriptItem> randomKeys(std::uint32_t seed, std::size_t count) {
  std::mt19937 g(seed);
  const std::vector<pc::Key> vocabulary = keyVocabulary();
  std::vector<host::ScriptItem> items;
  items.reserve(count);
  while (items.size() < count) {
    const std::size_t left = count - items.size();
    // Eight draws in ten give a single key, yet held-down runs supply most of the keys: they
    // average about 110 keys against about 7 for a word.
    switch (below(g, 10)) {
      case 0: {  // a typed word, Latin or Cyrillic, often ended by Enter
        const bool cyrillic = below(g, 2) == 0;
        const std::size_t length = std::min<std::size_t>(1 + below(g, 12), left);
        for (std::size_t i = 0; i < length; ++i) {
          // 0xA0 to 0xAF are the first sixteen lower-case Cyrillic letters, the part of that
          // alphabet without a gap in the codes.
          const auto code = static_cast<std::uint8_t>(cyrillic ? 0xA0 + below(g, 16) : 'a' + below(g, 26));
          items.push_back(keyItem(*pc::keyForCharacter(code)));
        }
        if (items.size() < count && below(g, 2) == 0) items.push_back(keyItem(*pc::keyByName("Enter")));
        break;
      }
      case 1: {  // a long run of one key, as a key held down
        const pc::Key k = vocabulary[below(g, vocabulary.size())];
        const std::size_t length = std::min<std::size_t>(20 + below(g, 180), left);
        for (std::size_t i = 0; i < length; ++i) items.push_back(keyItem(k));
        break;
      }
      default: items.push_back(keyItem(vocabulary[below(g, vocabulary.size())])); break;
    }
  }
  return items;
}

StormResult runStorm(host::ProgramMain main, const std::filesystem::path& workDir, std::vector<host::ScriptItem> keys,
                     double virtualSeconds, const std::vector<pc::Resident>& residents) {
  StormResult result;
  auto left = static_cast<pc::Nanos>(virtualSeconds * static_cast<double>(pc::kNsPerSecond));
  while (!keys.empty() && left > 0) {
    pc::PcConfig config;
    config.workDir = workDir;
    config.speechDriver = !residents.empty();
    // Each machine counts time from zero, so its limits come from what is left. If a 600 s storm
    // has used 200 s, the next run has its deadline at 400 s and its hard limit at 4,000 s.
    config.maxVirtualTime = left + kAnsweringGraceNs;
    auto machine = std::make_unique<pc::Pc>(config);
    // Declared after the machine, so these handles are released before it is destroyed.
    std::vector<std::shared_ptr<void>> installed;
    for (const pc::Resident& r : residents) installed.push_back(r.install(*machine));
    StormHost front(host::KeyScript(keys, {}), left);
    machine->setHost(&front);
    try {
      result.exitCodes.push_back(host::runOnMachine(*machine, main, {}));
    } catch (const pc::RunEnded& e) {
      // Both codes mean time ran out, so neither is recorded as an exit code; 124 leaves
      // `answering` false.
      if (e.code == StormHost::kAnswered || e.code == 124) {
        result.outOfTime = true;
        result.answering = e.code == StormHost::kAnswered;
      } else {
        result.exitCodes.push_back(e.code);
      }
    }
    result.lastScreen = pc::screenText(machine->video);
    // STORM_SHOT=file.png keeps a picture of where a storm ended, for looking into a failure.
    if (const char* shot = std::getenv("STORM_SHOT")) host::writeShot(*machine, shot);
    // `front` is destroyed before the machine, which must not keep a pointer to it.
    machine->setHost(nullptr);
    left -= machine->now();
    const std::size_t done = front.script().done();
    result.keysDelivered += done;
    // A run that took no key at all (a start-up that ends at once) would repeat for ever.
    if (result.outOfTime || done == 0) break;
    // With 1,000 keys and 300 taken, the next run starts at the 301st.
    keys.erase(keys.begin(), keys.begin() + static_cast<std::ptrdiff_t>(done));
  }
  return result;
}

// Subfolders are not entered, and binary mode keeps lengths exact for callers that check sizes.
std::map<std::string, std::string> folderContents(const std::filesystem::path& dir) {
  std::map<std::string, std::string> files;
  for (const auto& e : std::filesystem::directory_iterator(dir)) {
    if (!e.is_regular_file()) continue;
    std::ifstream in(e.path(), std::ios::binary);
    files[e.path().filename().string()] = {std::istreambuf_iterator<char>(in), {}};
  }
  return files;
}

}  // namespace storm
