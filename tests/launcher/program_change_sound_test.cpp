// Sound across a change of program: what one program leaves on the board is never heard when
// the launcher starts the next one. Each case runs the launcher with a key script, as
// `launcher --headless --audio-out` does, and listens from the first program's end on.
#include <gtest/gtest.h>

#include <algorithm>
#include <cmath>
#include <cstdlib>
#include <memory>
#include <string>
#include <vector>

#include "host/headless.h"
#include "host/key_script.h"
#include "host/runner.h"
#include "host/wav.h"
#include "launcher/launcher.h"
#include "tests/support/scripted_machine.h"
#include "tests/support/sound_measure.h"
#include "tests/support/wav_files.h"

namespace {

// Notes when each program the launcher started ended.
class EndsHost : public host::HeadlessHost {
 public:
  EndsHost(host::KeyScript script, const pc::Pc& pc) : HeadlessHost(std::move(script)), pc_(pc) {}
  void programEnded() override { ends.push_back(pc_.now()); }
  std::vector<pc::Nanos> ends;

 private:
  const pc::Pc& pc_;
};

// An output that stops on a loud block is below -60 dBFS 11 ms after it at the latest (period
// 250; pc/README.md): listened to from that long after the program's end.
constexpr pc::Nanos kQuietTailNs = 12 * pc::kNsPerMs;
const double kSilence = std::pow(10.0, -60.0 / 20);
const double kSounded = std::pow(10.0, -50.0 / 20);

struct Case {
  const char* what;
  std::vector<std::string> dataFiles;
  bool input;  // a 440 Hz tone at the board's input
  const char* keys;
};

const Case kCases[] = {
    {"drumkit cut off mid-hit, then dictaphone",
     {"kubex.gfx", "kubex.dat"},
     false,
     "'3' wait:4500 Space wait:500 Alt+Q wait:1000 '7' wait:1000 Esc wait:500 Esc"},
    {"dictaphone's playback, then dictaphone again",
     {},
     true,
     "'7' F1 F2 wait:8000 Esc wait:1000 '7' wait:1000 Esc wait:500 Esc"},
    // Ended by its own exit soon after a playback that a key stopped halfway.
    {"phonbase's phrase stopped by a key, phonbase left, then dictaphone",
     {"BASREZ.C7", "phonema.c7", "phonlen.c7"},
     false,
     "'2' Down Enter Ctrl+F6 'ма/ма' Enter F10 wait:300 x Esc Esc wait:1000 '7' wait:1000 Esc wait:500 Esc"},
    // The editor takes no key while its piece plays: Alt+1 typed meanwhile ends it at the
    // piece's end.
    {"scorepad left with Alt+1 typed during its piece, then dictaphone",
     {"git", "demo.not"},
     false,
     "'4' F7 'demo.not' Enter Alt+2 Alt+1 wait:1000 '7' wait:1000 Esc wait:500 Esc"},
};

TEST(ProgramChange, NothingOfTheLastProgramsSoundComesBackWhenTheNextStarts) {
  for (const Case& c : kCases) {
    SCOPED_TRACE(c.what);
    support::ScriptedMachine m("program_change", support::ScriptedMachine::quietConfig(), c.dataFiles,
                               DEFAULT_DATA_DIR);
    const auto parsed = host::parseScript(c.keys);
    ASSERT_EQ(parsed.error, "");
    EndsHost host(host::KeyScript(parsed.items, nullptr), m.pc);
    m.pc.setHost(&host);
    support::KeepSink out;
    m.pc.board.setAudioSink(&out);
    std::unique_ptr<host::WavSource> in;
    if (c.input) {
      const auto file = m.dir() / "in.wav";
      ASSERT_TRUE(support::writeWav(file, support::sineSamples(440, 30, 48000), 48000));
      std::string error;
      in = host::WavSource::open(file.string(), error);
      ASSERT_TRUE(in) << error;
      m.pc.board.setAudioSource(in.get());
    }
    try {
      const std::vector<std::string> none;
      EXPECT_EQ(host::runOnMachine(m.pc, launcherMain, none), 0);
    } catch (const pc::RunEnded& e) {
      ADD_FAILURE() << "ended from outside: " << e.reason;
    }
    m.pc.board.sync();
    m.pc.board.setAudioSink(nullptr);
    m.pc.board.setAudioSource(nullptr);
    m.pc.setHost(nullptr);

    ASSERT_EQ(host.ends.size(), 2u) << "both programs ran and ended";
    const auto quietFrom = static_cast<std::size_t>((host.ends[0] + kQuietTailNs) * pc::kHostRateHz / pc::kNsPerSecond);
    ASSERT_LT(quietFrom, out.samples.size());
    auto peak = [&](std::size_t from, std::size_t to) {
      float p = 0;
      for (std::size_t i = from; i < to; ++i) p = std::max(p, std::fabs(out.samples[i]));
      return p;
    };
    EXPECT_GT(peak(0, quietFrom), kSounded) << "the first program made its sound";
    // The second program makes none of its own: from the first one's end on, silence.
    const auto loud = std::find_if(out.samples.begin() + static_cast<std::ptrdiff_t>(quietFrom), out.samples.end(),
                                   [](float s) { return std::fabs(s) > kSilence; });
    EXPECT_EQ(loud, out.samples.end()) << "sound at "
                                       << static_cast<double>(loud - out.samples.begin()) / pc::kHostRateHz
                                       << " s, the first program ended at "
                                       << static_cast<double>(host.ends[0]) / pc::kNsPerSecond << " s; peak "
                                       << peak(quietFrom, out.samples.size());
  }
}

}  // namespace
