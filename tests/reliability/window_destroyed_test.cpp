// A window destroyed from outside (`xdotool windowclose`, as a window manager's kill does it) is
// a close: the program ends with exit code 0 and nothing on standard error about X. Run on a
// display server of its own (Xvfb), with the built program.
#include <gtest/gtest.h>
#include <unistd.h>

#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <iterator>
#include <string>

namespace {

namespace fs = std::filesystem;

std::string fileText(const fs::path& p) {
  std::ifstream in(p, std::ios::binary);
  return {std::istreambuf_iterator<char>(in), {}};
}

TEST(WindowDestroyedFromOutside, IsAClose) {
  if (std::system("command -v Xvfb >/dev/null && command -v xdotool >/dev/null") != 0)
    GTEST_SKIP() << "needs Xvfb and xdotool";
  const fs::path dir = fs::temp_directory_path() / ("window_destroyed_" + std::to_string(::getpid()));
  fs::remove_all(dir);
  fs::create_directories(dir);
  fs::copy_file(fs::path(DEFAULT_DATA_DIR) / "phonema.c7", dir / "phonema.c7");
  // Xvfb picks a free display and names it on descriptor 3; the program's leak check is off
  // (the system's SDL and D-Bus libraries keep memory to the end).
  const std::string script =
      "cd '" + dir.string() +
      "' || exit 90\n"
      "Xvfb -displayfd 3 -screen 0 800x600x24 -nolisten tcp 3>display.txt 2>/dev/null & xvfb=$!\n"
      "for i in $(seq 100); do [ -s display.txt ] && break; sleep 0.1; done\n"
      "export DISPLAY=:$(cat display.txt)\n"
      "SDL_VIDEODRIVER=x11 SDL_AUDIODRIVER=dummy ASAN_OPTIONS=detect_leaks=0 "
      "timeout 60 '" BIN_DIR
      "/dictedit' >stdout.txt 2>stderr.txt & program=$!\n"
      "timeout 30 xdotool search --sync --name dictedit >/dev/null || echo 'no window found' >>stderr.txt\n"
      // SDL may make the window again for its renderer: whatever window the program has is
      // destroyed, again until the program has ended.
      "for i in $(seq 40); do kill -0 $program 2>/dev/null || break\n"
      "  xdotool search --name dictedit windowclose >/dev/null 2>&1; sleep 0.5; done\n"
      "wait $program; code=$?\n"
      "kill $xvfb; wait $xvfb\n"
      "exit $code\n";
  std::ofstream(dir / "run.sh") << script;
  const int status = std::system(("bash '" + (dir / "run.sh").string() + "'").c_str());
  ASSERT_TRUE(WIFEXITED(status));
  EXPECT_EQ(WEXITSTATUS(status), 0) << fileText(dir / "stderr.txt");
  EXPECT_EQ(fileText(dir / "stderr.txt").find("X Error"), std::string::npos) << fileText(dir / "stderr.txt");
  fs::remove_all(dir);
}

}  // namespace
