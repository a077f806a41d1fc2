// The window front end on a machine, with SDL's off-screen display and its dummy sound card:
// keys from host events, closing the window, pausing, and the same sound as a headless run.
#include <gtest/gtest.h>
#include <unistd.h>

#include <SDL.h>

#include <chrono>
#include <cmath>
#include <condition_variable>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <filesystem>
#include <fstream>
#include <mutex>
#include <thread>
#include <vector>

#include "host/headless.h"
#include "host/runner.h"
#include "host/screenshot.h"
#include "host/window.h"
#include "tests/support/fixture_programs.h"
#include "tests/support/host_events.h"

namespace {

using support::pushKey;

namespace fs = std::filesystem;

class VectorSink : public pc::AudioSink {
 public:
  void write(const float* s, std::size_t n) override { samples.insert(samples.end(), s, s + n); }
  std::vector<float> samples;
};


class WindowHostTest : public ::testing::Test {
 protected:
  void SetUp() override {
    setenv("SDL_VIDEODRIVER", "offscreen", 1);
    setenv("SDL_AUDIODRIVER", "dummy", 1);
    // The processor's drawing path, and no OpenGL library loaded into the test.
    setenv("SDL_RENDER_DRIVER", "software", 1);
    setenv("SDL_FRAMEBUFFER_ACCELERATION", "0", 1);
    dir = fs::temp_directory_path() / ("window_test_" + std::to_string(::getpid()) + "_" +
                                       std::string(::testing::UnitTest::GetInstance()->current_test_info()->name()));
    fs::remove_all(dir);
    fs::create_directories(dir);
  }
  void TearDown() override { fs::remove_all(dir); }

  std::unique_ptr<pc::Pc> machine(double maxSeconds = 30) {
    pc::PcConfig c;
    c.workDir = dir;
    c.maxVirtualTime = static_cast<pc::Nanos>(maxSeconds * pc::kNsPerSecond);
    return std::make_unique<pc::Pc>(c);
  }
  std::unique_ptr<pc::Host> window(pc::Pc& pc, const std::string& keys = "", host::WindowAudio files = {}) {
    std::string error;
    host::Options o;
    o.scale = 1;
    auto h = host::makeWindowHost(pc, o, host::KeyScript(host::parseScript(keys).items, host::writeShot), "test", error,
                                  files);
    EXPECT_TRUE(h) << error;
    if (h) pc.setHost(h.get());
    return h;
  }
  fs::path dir;
};

std::vector<pc::Key> readUntilEsc(pc::Pc& pc) {
  std::vector<pc::Key> got;
  for (;;) {
    const pc::Key k = pc.readKey();
    got.push_back(k);
    if (k.ch == 0x1B) return got;
  }
}

// A program the launcher starts names the window while it runs; the launcher's name comes back.
std::string titleSeen;
int titleProbe(pc::Pc& pc, std::span<const std::string>) {
  titleSeen = dynamic_cast<host::WindowHost&>(*pc.host()).shownTitle();
  return 0;
}

TEST_F(WindowHostTest, TheTitleNamesTheProgramThatRuns) {
  auto pc = machine();
  auto h = window(*pc);
  ASSERT_TRUE(h);
  auto& w = dynamic_cast<host::WindowHost&>(*h);
  EXPECT_EQ(w.shownTitle(), "test");
  EXPECT_EQ(host::runOnMachine(*pc, titleProbe, {}, "dictaphone"), 0);
  EXPECT_EQ(titleSeen, "dictaphone");
  EXPECT_EQ(w.shownTitle(), "test");
  pc->setHost(nullptr);
}

// A program that ends with a failure keeps its screen up until a key (which it does not get);
// one that ends well does not wait.
int failsWith3(pc::Pc& pc, std::span<const std::string>) { pc.dos.exit(3); }
int endsWell(pc::Pc&, std::span<const std::string>) { return 0; }

TEST_F(WindowHostTest, AFailedProgramsScreenStaysUntilAKey) {
  auto pc = machine();
  auto h = window(*pc);
  ASSERT_TRUE(h);
  auto& w = dynamic_cast<host::WindowHost&>(*h);
  EXPECT_EQ(host::runOnMachine(*pc, endsWell, {}, "drumkit"), 0);
  EXPECT_EQ(w.failuresHeld(), 0);
  pushKey(SDL_SCANCODE_SPACE);
  EXPECT_EQ(host::runOnMachine(*pc, failsWith3, {}, "drumkit"), 3);
  EXPECT_EQ(w.failuresHeld(), 1);
  EXPECT_FALSE(pc->keyboardBios.popBuffer());  // the key that ended the hold was not typed
  EXPECT_EQ(w.shownTitle(), "test");
  pc->setHost(nullptr);
}

TEST_F(WindowHostTest, HostKeysReachTheProgramAsPcKeystrokes) {
  auto pc = machine();
  auto host = window(*pc);
  ASSERT_TRUE(host);
  pushKey(SDL_SCANCODE_PRINTSCREEN);        // kept by the front end: a picture, no key
  pushKey(SDL_SCANCODE_SEMICOLON, 0, "ж");  // a Russian host layout
  pushKey(SDL_SCANCODE_F1);
  pushKey(SDL_SCANCODE_KP_8, KMOD_NUM, "8");  // keypad digit: keypad scan code
  pushKey(SDL_SCANCODE_S, KMOD_LALT);         // Alt+S
  pushKey(SDL_SCANCODE_F12);                  // Russian letters on the Latin keys
  pushKey(SDL_SCANCODE_Q, 0, "q");
  pushKey(SDL_SCANCODE_W);  // no text event: the fallback, Russian too
  pushKey(SDL_SCANCODE_F12);
  pushKey(SDL_SCANCODE_Q, 0, "q");
  pushKey(SDL_SCANCODE_ESCAPE);
  const std::vector<pc::Key> want = {{0xA6, 0x27}, {0, 0x3B},    {'8', 0x48}, {0, 0x1F},
                                     {0xA9, 0x10}, {0xE6, 0x11}, {'q', 0x10}, {0x1B, 0x01}};
  EXPECT_EQ(readUntilEsc(*pc), want);
  EXPECT_TRUE(fs::exists(dir / "shot001.png"));
  pc->setHost(nullptr);
}

TEST_F(WindowHostTest, AHeldKeyRepeatsAsTheBiosSeesIt) {
  auto pc = machine();
  auto host = window(*pc);
  ASSERT_TRUE(host);
  SDL_Event e{};
  e.type = SDL_KEYDOWN;
  e.key.keysym.scancode = SDL_SCANCODE_B;
  SDL_PushEvent(&e);
  SDL_Event t{};
  t.type = SDL_TEXTINPUT;
  std::strcpy(t.text.text, "b");
  SDL_PushEvent(&t);
  // The host's own repeat events are ignored: the PC keyboard repeats on virtual time.
  e.key.repeat = 1;
  SDL_PushEvent(&e);
  // Held for 800 ms: the press and repeats at 500, 592, 683 and 775 ms.
  int count = 0;
  const pc::Nanos until = pc->now() + 800 * pc::kNsPerMs;
  while (pc->now() < until) {
    if (pc->keyAvailable()) {
      EXPECT_EQ(pc->readKey(), (pc::Key{'b', 0x30}));
      ++count;
    }
    pc->idle();
  }
  EXPECT_EQ(count, 5);
  pc->setHost(nullptr);
}

TEST_F(WindowHostTest, ClosingTheWindowEndsAMaskedProgramAndKeepsTheOldFile) {
  auto pc = machine();
  std::ofstream(dir / "KEEP.DAT") << "old contents";
  auto host = window(*pc);
  ASSERT_TRUE(host);
  SDL_Event quit{};
  quit.type = SDL_QUIT;
  SDL_PushEvent(&quit);
  auto program = [](pc::Pc& m, std::span<const std::string>) -> int {
    auto h = m.dos.create("KEEP.DAT");
    const std::vector<std::uint8_t> bytes(100, 'x');
    m.dos.write(h.value, bytes);
    m.out(0x21, 0xFF);  // every interrupt masked, as during a capture
    for (;;) m.idle();
  };
  try {
    host::runOnMachine(*pc, program, {});
    ADD_FAILURE() << "the run did not end";
  } catch (const pc::RunEnded& e) {
    EXPECT_EQ(e.code, 0);
    EXPECT_EQ(e.reason, "window closed");
  }
  std::ifstream in(dir / "KEEP.DAT");
  EXPECT_EQ(std::string(std::istreambuf_iterator<char>(in), {}), "old contents");
  EXPECT_LT(pc->now(), 100 * pc::kNsPerMs);  // at once, not at some later key poll
  pc->setHost(nullptr);
}

TEST_F(WindowHostTest, PauseHoldsVirtualTimeUntilAKeyWhichIsNotTyped) {
  auto pc = machine();
  auto host = window(*pc);
  ASSERT_TRUE(host);
  pushKey(SDL_SCANCODE_PAUSE);
  std::thread user([] {
    std::this_thread::sleep_for(std::chrono::milliseconds(400));
    pushKey(SDL_SCANCODE_X, 0, "x");  // ends the pause
    std::this_thread::sleep_for(std::chrono::milliseconds(50));
    pushKey(SDL_SCANCODE_Y, 0, "y");
    pushKey(SDL_SCANCODE_ESCAPE);
  });
  const auto wallStart = std::chrono::steady_clock::now();
  const std::vector<pc::Key> got = readUntilEsc(*pc);
  const auto wall = std::chrono::steady_clock::now() - wallStart;
  user.join();
  EXPECT_EQ(got, (std::vector<pc::Key>{{'y', 0x15}, {0x1B, 0x01}}));
  // 400 ms of the wall clock passed in the pause; virtual time did not follow.
  EXPECT_GE(wall, std::chrono::milliseconds(400));
  EXPECT_LT(pc->now(), 300 * pc::kNsPerMs);
  pc->setHost(nullptr);
}

TEST_F(WindowHostTest, SameSoundAsAHeadlessRunOfTheSameScript) {
  // The script ends in a long wait so that both runs end at the 0.6 s limit, not earlier.
  const std::string keys = "a wait:150 b wait:120 c wait:10000";
  auto run = [&](bool withWindow) {
    auto pc = machine(0.6);
    VectorSink sink;
    std::unique_ptr<pc::Host> h;
    if (withWindow) {
      h = window(*pc, keys, {&sink, nullptr});
    } else {
      h = std::make_unique<host::HeadlessHost>(host::KeyScript(host::parseScript(keys).items, host::writeShot));
      pc->board.setAudioSink(&sink);
      pc->setHost(h.get());
    }
    try {
      host::runOnMachine(*pc, support::drumMain, {});
    } catch (const pc::RunEnded& e) {
      EXPECT_EQ(e.code, 124);
    }
    pc->board.sync();
    pc->board.setAudioSink(nullptr);
    pc->setHost(nullptr);
    return sink.samples;
  };
  const std::vector<float> headless = run(false);
  const std::vector<float> windowed = run(true);
  float peak = 0;
  for (float v : headless) peak = std::max(peak, std::fabs(v));
  EXPECT_GT(peak, 0.1f) << "the board played nothing";
  EXPECT_EQ(headless.size(), windowed.size());
  EXPECT_TRUE(headless == windowed);
}

// A run that hangs fails the test within `limit` instead of holding the suite until ctest's.
class Watchdog {
 public:
  explicit Watchdog(std::chrono::seconds limit)
      : thread_([this, limit] {
          std::unique_lock<std::mutex> l(lock_);
          if (!wake_.wait_for(l, limit, [this] { return done_; })) {
            std::fprintf(stderr, "the run hung\n");
            std::abort();
          }
        }) {}
  ~Watchdog() {
    {
      std::lock_guard<std::mutex> l(lock_);
      done_ = true;
    }
    wake_.notify_one();
    thread_.join();
  }

 private:
  std::mutex lock_;
  std::condition_variable wake_;
  bool done_ = false;
  std::thread thread_;
};

// Sound drivers without a microphone: disk has no capture at all, dummy captures silence. The
// output keeps playing either way (the card takes the frames, the burst reaches the device), and
// a missing input is one line on standard error.
TEST_F(WindowHostTest, NoSoundInputLeavesTheOutputPlaying) {
  struct Case {
    const char* driver;
    int inputLines;
  };
  for (const Case c : {Case{"disk", 1}, Case{"dummy", 0}}) {
    SCOPED_TRACE(c.driver);
    const fs::path raw = dir / (std::string(c.driver) + ".raw");
    setenv("SDL_AUDIODRIVER", c.driver, 1);
    setenv("SDL_DISKAUDIOFILE", raw.c_str(), 1);
    setenv("SDL_DISKAUDIOFILEIN", (dir / "no-such-input.raw").c_str(), 1);
    Watchdog watchdog(std::chrono::seconds(30));
    auto pc = machine(0.6);
    ::testing::internal::CaptureStderr();
    auto h = window(*pc, "a wait:200 b wait:10000");
    const std::string said = ::testing::internal::GetCapturedStderr();
    ASSERT_TRUE(h);
    int lines = 0;
    for (std::size_t at = said.find("sound input"); at != std::string::npos; at = said.find("sound input", at + 1))
      ++lines;
    EXPECT_EQ(lines, c.inputLines) << said;
    auto& w = dynamic_cast<host::WindowHost&>(*h);
    ASSERT_FALSE(w.audioOut().silent());
    try {
      host::runOnMachine(*pc, support::drumMain, {});
    } catch (const pc::RunEnded& e) {
      EXPECT_EQ(e.code, 124);
    }
    // The card went on taking frames to the end of the run: 0.6 s less what is still queued.
    EXPECT_GT(w.audioOut().queue().framesPlayed(), 48'000u * 4 / 10);
    pc->setHost(nullptr);
    h.reset();
    if (std::string(c.driver) == "disk") {
      std::ifstream in(raw, std::ios::binary);
      std::vector<float> played(48'000);
      in.read(reinterpret_cast<char*>(played.data()), static_cast<std::streamsize>(played.size() * sizeof(float)));
      float peak = 0;
      for (float v : played) peak = std::max(peak, std::fabs(v));
      EXPECT_GT(peak, 0.1f) << "the burst did not reach the device";
    }
  }
  setenv("SDL_AUDIODRIVER", "dummy", 1);
}

// A program that waits in delays with the board silent (a spinner between key polls) sleeps as
// one blocked on a key does: the card's thread is held while it waits, and the delays still
// take their time on the wall clock. (Between the waits, which end at each blink of the cursor
// and each delay's end, the card plays a few buffers: far fewer than the 48,000 frames of a
// second.)
TEST_F(WindowHostTest, ADelayWithTheBoardSilentHoldsTheCardAsAKeyWaitDoes) {
  auto pc = machine();
  auto h = window(*pc);
  ASSERT_TRUE(h);
  auto& w = dynamic_cast<host::WindowHost&>(*h);
  pc->wait(150 * pc::kNsPerMs);  // the silence that lets the host wait idle
  auto framesPlayed = [&] { return w.audioOut().queue().framesPlayed(); };

  std::uint64_t before = framesPlayed();
  const auto start = std::chrono::steady_clock::now();
  for (int i = 0; i < 10; ++i) {
    EXPECT_FALSE(pc->keyAvailable());
    pc->wait(100 * pc::kNsPerMs);
  }
  const auto wall = std::chrono::steady_clock::now() - start;
  const std::uint64_t inDelays = framesPlayed() - before;

  before = framesPlayed();
  std::thread user([] {
    std::this_thread::sleep_for(std::chrono::seconds(1));
    pushKey(SDL_SCANCODE_ESCAPE);
  });
  EXPECT_EQ(pc->readKey().ch, 0x1B);
  user.join();
  const std::uint64_t inKeyWait = framesPlayed() - before;

  EXPECT_GE(wall, std::chrono::milliseconds(900));
  EXPECT_LT(inDelays, 48'000u / 4) << inDelays;
  EXPECT_LT(inDelays, inKeyWait * 3 / 2 + 4'800) << inDelays << " against " << inKeyWait;
  pc->setHost(nullptr);
}

TEST_F(WindowHostTest, NoDisplaySaysSoAndPointsAtHeadless) {
  setenv("SDL_VIDEODRIVER", "x11", 1);
  const char* display = std::getenv("DISPLAY");
  const std::string saved = display ? display : "";
  unsetenv("DISPLAY");
  auto pc = machine();
  std::string error;
  auto h = host::makeWindowHost(*pc, host::Options{}, host::KeyScript({}, host::writeShot), "test", error);
  if (!saved.empty()) setenv("DISPLAY", saved.c_str(), 1);
  EXPECT_FALSE(h);
  EXPECT_NE(error.find("--headless"), std::string::npos) << error;
  EXPECT_EQ(error.find('\n'), std::string::npos);
}

}  // namespace

// The whole way a user runs a program: the runner with --keys and --audio-out, once headless
// and once in the window; the two recordings are the same file.
TEST_F(WindowHostTest, RunnerRecordsTheSameWavInTheWindowAsHeadless) {
  const fs::path old = fs::current_path();
  fs::current_path(dir);
  auto run = [](std::vector<std::string> args) {
    args.insert(args.begin(), "drum");
    std::vector<char*> argv;
    for (auto& a : args) argv.push_back(a.data());
    return host::runProgram("drum", support::drumMain, static_cast<int>(argv.size()), argv.data());
  };
  const std::string keys = "a wait:100 s wait:80 d wait:10000";
  EXPECT_EQ(run({"--headless", "--max-seconds", "0.4", "--keys", keys, "--audio-out", "headless.wav"}), 124);
  EXPECT_EQ(run({"--scale", "1", "--max-seconds", "0.4", "--keys", keys, "--audio-out", "window.wav"}), 124);
  auto bytes = [](const fs::path& p) {
    std::ifstream in(p, std::ios::binary);
    return std::vector<char>(std::istreambuf_iterator<char>(in), {});
  };
  const auto a = bytes(dir / "headless.wav"), b = bytes(dir / "window.wav");
  fs::current_path(old);
  EXPECT_GT(a.size(), 44u + 2 * 48'000 * 3 / 10);  // a 16-bit WAV of about 0.4 s
  EXPECT_TRUE(a == b);
}
