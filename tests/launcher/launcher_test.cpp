// The launcher: its menu, running a program on the same machine and coming back.
#include <gtest/gtest.h>

#include <algorithm>
#include <string>
#include <vector>

#include "host/headless.h"
#include "host/key_script.h"
#include "host/runner.h"
#include "launcher/launcher.h"
#include "pc/cp866.h"
#include "pc/libraries/graph.h"
#include "pc/display/render_text.h"

namespace {

using pc::operator""_cp866;

pc::PcConfig config() {
  pc::PcConfig c;
  c.workDir = ::testing::TempDir();
  return c;
}

std::vector<std::string> lines(pc::Pc& pc) { return pc::screenLines(pc.video); }

bool shows(pc::Pc& pc, const std::string& utf8) {
  return std::ranges::any_of(lines(pc), [&](const std::string& l) { return l.find(utf8) != std::string::npos; });
}

// A program for the launcher to start: draws in graphics, takes a vector, and ends with 3.
int fixtureRuns = 0;
int fixtureMain(pc::Pc& pc, std::span<const std::string>) {
  ++fixtureRuns;
  pc::Graph g(pc);
  int d = pc::graph::CGA, m = pc::graph::CGAHi;
  g.initGraph(d, m);
  g.bar(0, 0, 100, 100);
  pc.machine.setVector(0x0F, pc.installHandler("fixture-irq7", [](pc::Regs&) {}));
  return 3;
}

TEST(Launcher, MenuListsTheSevenProgramsAndEscLeaves) {
  pc::Pc pc(config());
  auto parsed = host::parseScript("Down Down shot:menu.txt Esc");
  std::vector<std::string> dump;
  host::HeadlessHost h(host::KeyScript(std::move(parsed.items), [&](pc::Pc& p, const std::string&) {
    dump = lines(p);
    return std::string();
  }));
  pc.setHost(&h);
  const std::vector<std::string> none;
  EXPECT_EQ(host::runOnMachine(pc, launcherMain, none), 0);
  pc.setHost(nullptr);
  // Each program on its own row, every other row from row 7, in the fixed order.
  const char* names[] = {"wavelab", "phonbase", "drumkit", "scorepad", "speakdemo", "dictedit", "dictaphone"};
  ASSERT_EQ(dump.size(), 25u);
  for (int i = 0; i < 7; ++i)
    EXPECT_NE(dump[static_cast<std::size_t>(6 + 2 * i)].find(names[i]), std::string::npos) << names[i];
  EXPECT_EQ(pc.video.mode(), 3);
}

TEST(Launcher, RunsTheChosenProgramAndComesBack) {
  pc::Pc pc(config());
  launcher::Launcher l(pc);
  const launcher::BuiltProgram built[] = {{"dictaphone", &fixtureMain}};
  l.Items = launcher::menuItems(built);
  ASSERT_EQ(l.Items.size(), 7u);
  drawMenu(l);
  EXPECT_TRUE(shows(pc, "wavelab    недоступна"));
  EXPECT_TRUE(shows(pc, "dictaphone Диктофон"));
  const pc::FarPtr irq7 = pc.machine.vector(0x0F);
  // A program this build lacks: a message, nothing run.
  moveSelection(l, -1);
  EXPECT_EQ(l.Selected, 6);
  moveSelection(l, 1);
  EXPECT_EQ(l.Selected, 0);
  runSelected(l);
  EXPECT_TRUE(shows(pc, "wavelab: программа не собрана"));
  EXPECT_EQ(fixtureRuns, 0);
  // The fixture: runs, ends with 3; the menu comes back in text mode, its vector is gone.
  moveSelection(l, 6);
  runSelected(l);
  EXPECT_EQ(fixtureRuns, 1);
  EXPECT_EQ(pc.video.mode(), 3);
  EXPECT_TRUE(shows(pc, "dictaphone: код завершения 3"));
  EXPECT_EQ(pc.machine.vector(0x0F), irq7);
}

}  // namespace
