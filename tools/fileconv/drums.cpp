// drumkit's figures: as MIDI from its figure table and step delay; as sound from its own
// start-up and sequencer (F9, then the keys a user would press to go from bar to bar and stop).
#include <algorithm>
#include <array>
#include <string>
#include <utility>
#include <system_error>

#include "drumkit/drumkit.h"
#include "drumkit/tempo.h"
#include "drumkit/voices.h"
#include "host/key_script.h"
#include "pc/pc.h"
#include "tools/fileconv/machine_sound.h"
#include "tools/fileconv/smf.h"
#include "tools/fileconv/sounds.h"

namespace fileconv {

namespace fs = std::filesystem;

namespace {

constexpr int kDrumChannel = 9;
constexpr std::uint16_t kStepsPerQuarter = 8;  // 32 steps a bar of four beats
constexpr int kVelocity = 100;

// The nearest General MIDI drum of each voice A..M.
constexpr std::array<int, drumkit::kVoiceCount> kGmDrum = {
    49,  // A cymbal: crash cymbal 1
    39,  // B claps: hand clap
    42,  // C hi-hat closed
    46,  // D hi-hat open
    60,  // E small bongo: hi bongo
    61,  // F middle bongo: low bongo
    64,  // G large bongo: low conga
    38,  // H small drum: acoustic snare
    40,  // I middle drum: electric snare
    50,  // J small tom: high tom
    47,  // K middle tom: low-mid tom
    43,  // L large tom: high floor tom
    36,  // M bass drum: bass drum 1
};

// The keys a user presses while drumkit plays the figures in `order`: during the first bar of
// each figure the digit of the next (drumkit switches at the end of the bar), during the last
// F10 (drumkit stops at the end of the bar). One key a bar, at the bar's first key poll.
class BarKeysHost : public pc::Host {
 public:
  BarKeysHost(const drumkit::Drumkit& d, std::vector<int> order) : d_(d), order_(std::move(order)) {}
  void timeAdvanced(pc::Pc&) override {}
  void keyboardPolled(pc::Pc& pc) override {
    if (!armed_ || !d_.playing) return;
    if (bar_ + 1 < order_.size() && d_.currentFigure == order_[bar_ + 1]) ++bar_;
    if (keyedBar_ == static_cast<int>(bar_) || d_.currentFigure != order_[bar_]) return;
    const std::string key = bar_ + 1 < order_.size() ? std::to_string(order_[bar_ + 1]) : "F10";
    const host::ParsedScript script = host::parseScript(key);
    if (!script.items.empty() && pc.keyboard.press(script.items.front().key)) keyedBar_ = static_cast<int>(bar_);
  }
  void keyboardEmpty(pc::Pc&) override {}
  void arm() { armed_ = true; }

 private:
  const drumkit::Drumkit& d_;
  std::vector<int> order_;
  std::size_t bar_ = 0;
  int keyedBar_ = -1;
  bool armed_ = false;
};

}  // namespace

std::vector<std::uint8_t> drumsToMidi(int figure, int tempo) {
  drumkit::Figures figures{};
  drumkit::setDefaultFigures(figures);
  smf::Track track;
  track.events.push_back(smf::meta(0, smf::kMetaTrackName, {'d', 'r', 'u', 'm', 'k', 'i', 't'}));
  const std::uint32_t stepUs = 1000u * drumkit::computeStepDelay(static_cast<std::uint16_t>(tempo));
  track.events.push_back(smf::tempo(0, stepUs * kStepsPerQuarter));
  std::uint32_t tick = 0;
  for (int f = 0; f < drumkit::kFigureCount; ++f) {
    if (figure >= 0 && f != figure) continue;
    const drumkit::Figure& fig = figures[static_cast<std::size_t>(f)];
    const std::string marker = "figure " + std::to_string(f);
    track.events.push_back(smf::meta(tick, smf::kMetaMarker, std::vector<std::uint8_t>(marker.begin(), marker.end())));
    for (int k = 1; k <= fig.barEnd; ++k, ++tick) {
      const drumkit::DrumVoice* v = drumkit::voiceOfLetter(fig.step(k));
      if (!v) continue;
      const int key = kGmDrum[static_cast<std::size_t>(v->letter - 'A')];
      track.events.push_back(smf::noteOn(tick, kDrumChannel, key, kVelocity));
      track.events.push_back(smf::noteOff(tick + 1, kDrumChannel, key));
    }
  }
  // At one tick an off of the step before comes before the on of this step.
  std::stable_sort(track.events.begin(), track.events.end(), [](const smf::Event& a, const smf::Event& b) {
    if (a.tick != b.tick) return a.tick < b.tick;
    auto rank = [](const smf::Event& e) { return e.status == 0xFF ? 0 : (e.status >> 4) == 0x8 ? 1 : 2; };
    return rank(a) < rank(b);
  });
  smf::File file;
  file.division = kStepsPerQuarter;
  file.tracks.push_back(std::move(track));
  return smf::write(file);
}

bool drumsToWav(int figure, int tempo, const fs::path& kitFolder, const fs::path& wav, std::string& error) {
  fs::path folder = dataFolderWith(kitFolder, "kubex.dat");
  if (folder.empty() || dataFolderWith(folder, "kubex.gfx") != folder) {
    error = "no drum kit (kubex.dat with kubex.gfx) in " + (kitFolder.empty() ? std::string(".") : kitFolder.string()) +
            " or in the default data";
    return false;
  }
  // drumkit's start-up ends on a short kit file with its message on the screen: said here in
  // one line instead.
  for (const auto& [name, bytes] : {std::pair<const char*, std::uintmax_t>{"kubex.dat", drumkit::kSampleBankBytes},
                                    {"kubex.gfx", drumkit::kPictureBytes}}) {
    std::error_code ec;
    const fs::path file = fileNamed(folder, name);
    if (fs::file_size(file, ec) < bytes || ec) {
      error = file.string() + " is shorter than " + std::to_string(bytes) + " bytes: drumkit cannot start with it";
      return false;
    }
  }
  pc::PcConfig config;
  config.workDir = folder;
  pc::Pc machine(config);
  drumkit::Drumkit d(machine);
  std::vector<int> order;
  for (int f = 0; f < drumkit::kFigureCount; ++f)
    if (figure < 0 || f == figure) order.push_back(f);
  BarKeysHost host(d, order);
  machine.setHost(&host);
  try {
    drumkit::startUp(d);
  } catch (...) {
    error = "drumkit cannot read its kit in " + folder.string();
    return false;
  }
  d.currentFigure = static_cast<std::int16_t>(order.front());
  d.tempo = static_cast<std::uint16_t>(tempo);
  d.stepDelay = drumkit::computeStepDelay(d.tempo);
  host.arm();
  return recordSound(
      machine, wav,
      [&] {
        drumkit::playFigures(d);
        // The last hit rings out: the engine masks IRQ 7 itself after its sound.
        for (int i = 0; i < 100000 && (machine.in(0x21) & 0x80) == 0; ++i) machine.idle();
      },
      20 * pc::kNsPerMs, error);
}

}  // namespace fileconv
