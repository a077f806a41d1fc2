// Residents: installed once per machine by the runner before the first program, found by every
// program the launcher starts on that machine, and left out with --no-speech-driver.
#include <gtest/gtest.h>

#include <memory>
#include <string>
#include <vector>

#include "host/runner.h"
#include "launcher/launcher.h"
#include "pc/pc.h"
#include "pc/resident.h"

namespace {

constexpr std::uint8_t kVector = 0xA8;

// What the test resident and the probe programs saw, for one run.
struct Seen {
  int installs = 0;
  int released = 0;
  std::vector<pc::FarPtr> vectorInPrograms;
  pc::FarPtr installedAt;
};
Seen seen;

// Stands for the resident's state; its end is counted.
struct TestResidentState {
  ~TestResidentState() { ++seen.released; }
};

pc::Resident testResident(bool speechDriver) {
  return {"test-resident", speechDriver, [](pc::Pc& pc) -> std::shared_ptr<void> {
            ++seen.installs;
            seen.installedAt = pc.installHandler("test-resident", [](pc::Regs&) {});
            pc.dos.setVector(kVector, seen.installedAt);
            return std::make_shared<TestResidentState>();
          }};
}

int probeMain(pc::Pc& pc, std::span<const std::string>) {
  seen.vectorInPrograms.push_back(pc.dos.getVector(kVector));
  // A program that takes the vector for itself: the launcher's next program must not see this.
  pc.dos.setVector(kVector, pc.installHandler("probe", [](pc::Regs&) {}));
  return 0;
}

// The launcher's own code with two probe programs in its table: speakdemo, then dictedit.
int twoProgramsMain(pc::Pc& pc, std::span<const std::string>) {
  launcher::Launcher l(pc);
  const launcher::BuiltProgram built[] = {{"speakdemo", &probeMain}, {"dictedit", &probeMain}};
  l.Items = launcher::menuItems(built);
  for (int item : {4, 5}) {
    l.Selected = item;
    launcher::runSelected(l);
  }
  return 0;
}

int runLauncher(const std::vector<pc::Resident>& residents, bool noDriver) {
  std::vector<std::string> args = {"launcher", "--headless"};
  if (noDriver) args.emplace_back("--no-speech-driver");
  std::vector<char*> argv;
  for (auto& a : args) argv.push_back(a.data());
  return host::runProgram("launcher", twoProgramsMain, static_cast<int>(argv.size()), argv.data(), residents);
}

TEST(Residents, InstalledOnceForBothProgramsOfALauncherRunAndLeftOutWithoutTheDriver) {
  struct Case {
    bool speechDriver;  // the resident is the speech driver
    bool noDriverOption;
    bool present;
  } cases[] = {
      {true, false, true},
      {true, true, false},  // --no-speech-driver leaves the vector empty
      {false, true, true},  // the option leaves out only the speech driver
  };
  for (const auto& c : cases) {
    seen = {};
    EXPECT_EQ(runLauncher({testResident(c.speechDriver)}, c.noDriverOption), 0);
    ASSERT_EQ(seen.vectorInPrograms.size(), 2u);
    EXPECT_EQ(seen.installs, c.present ? 1 : 0);
    for (const pc::FarPtr v : seen.vectorInPrograms) {
      if (c.present) {
        EXPECT_EQ(v, seen.installedAt);
      } else {
        EXPECT_EQ(v, (pc::FarPtr{0, 0}));
      }
    }
    EXPECT_EQ(seen.released, seen.installs);  // kept until the machine ended, then let go
  }
}

// Without residents (a build without the driver) the vector stays empty.
TEST(Residents, NoneGivenLeavesTheVectorEmpty) {
  seen = {};
  EXPECT_EQ(runLauncher({}, false), 0);
  ASSERT_EQ(seen.vectorInPrograms.size(), 2u);
  for (const pc::FarPtr v : seen.vectorInPrograms) EXPECT_EQ(v, (pc::FarPtr{0, 0}));
}

}  // namespace
