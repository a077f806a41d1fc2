// Screenshots: the PNG of a known screen against a committed reference, and the text dump.
#include <gtest/gtest.h>
#include <png.h>
#include <unistd.h>

#include <cstdio>
#include <filesystem>
#include <fstream>
#include <sstream>
#include <string>
#include <vector>

#include "host/screenshot.h"
#include "pc/cp866.h"
#include "pc/libraries/crt.h"
#include "pc/libraries/graph.h"
#include "pc/pc.h"

namespace {

using pc::operator""_cp866;
namespace fs = std::filesystem;

// A folder of this test process's own, so parallel runs never share a file.
fs::path scratch() {
  fs::path dir = fs::temp_directory_path() / ("pc_video_shots_" + std::to_string(::getpid()));
  fs::create_directories(dir);
  return dir;
}

struct Png {
  int width = 0, height = 0;
  std::vector<std::uint8_t> rgb;
};

Png readPng(const fs::path& path) {
  Png out;
  png_image image{};
  image.version = PNG_IMAGE_VERSION;
  if (!png_image_begin_read_from_file(&image, path.c_str())) return out;
  image.format = PNG_FORMAT_RGB;
  out.rgb.resize(PNG_IMAGE_SIZE(image));
  if (!png_image_finish_read(&image, nullptr, out.rgb.data(), 0, nullptr)) return {};
  out.width = static_cast<int>(image.width);
  out.height = static_cast<int>(image.height);
  return out;
}

// A screen with something of everything: the four colours of palette C1, lines, a bar, text.
void drawKnownScreen(pc::Pc& pc) {
  pc::Graph g(pc);
  int d = pc::graph::CGA, m = pc::graph::CGAC1;
  g.initGraph(d, m);
  g.setBkColor(1);
  g.setColor(3);
  g.rectangle(0, 0, 319, 199);
  g.setFillStyle(pc::graph::HatchFill, 2);
  g.bar(20, 30, 120, 90);
  g.setColor(1);
  g.line(0, 199, 319, 100);
  g.writeAt(15, 14, "Экран"_cp866, 3);
}

TEST(Screenshot, PngOfAKnownScreenMatchesTheReference) {
  pc::PcConfig c;
  c.workDir = ::testing::TempDir();
  pc::Pc pc(c);
  drawKnownScreen(pc);
  const fs::path out = scratch() / "known_screen.png";
  ASSERT_EQ(host::writeShot(pc, out.string()), "");
  const Png got = readPng(out);
  const Png want = readPng(fs::path(TEST_DATA_DIR) / "known_screen.png");
  ASSERT_EQ(got.width, 640);
  ASSERT_EQ(got.height, 480);
  ASSERT_EQ(want.width, 640);
  ASSERT_EQ(want.height, 480);
  EXPECT_TRUE(got.rgb == want.rgb) << "the picture differs from " << TEST_DATA_DIR << "/known_screen.png";
  // Spot checks that do not depend on the reference: the background is blue, the frame white,
  // and frame line 0 fills output lines 0..2 (each line to 2.4 lines, nearest neighbour).
  auto at = [&](int x, int y) {
    const std::size_t i = (static_cast<std::size_t>(y) * 640 + static_cast<std::size_t>(x)) * 3;
    return (got.rgb[i] << 16) | (got.rgb[i + 1] << 8) | got.rgb[i + 2];
  };
  EXPECT_EQ(at(300, 10), 0x0000AA);
  EXPECT_EQ(at(1, 0), 0xFFFFFF);
  EXPECT_EQ(at(300, 2), 0xFFFFFF);
  EXPECT_EQ(at(300, 3), 0x0000AA);
  EXPECT_EQ(at(300, 479), 0xFFFFFF);
}

TEST(Screenshot, TextDumpAndFailedShots) {
  pc::PcConfig c;
  c.workDir = ::testing::TempDir();
  pc::Pc pc(c);
  drawKnownScreen(pc);
  const fs::path out = scratch() / "known_screen.TXT";
  ASSERT_EQ(host::writeShot(pc, out.string()), "");
  std::ifstream in(out, std::ios::binary);
  std::stringstream ss;
  ss << in.rdbuf();
  const std::string text = ss.str();
  std::vector<std::string> rows;
  std::istringstream lines(text);
  for (std::string line; std::getline(lines, line);) rows.push_back(line);
  ASSERT_EQ(rows.size(), 25u);
  EXPECT_NE(rows[13].find("Экран"), std::string::npos);
  // A shot into a folder that does not exist reports it and leaves nothing behind.
  const fs::path bad = scratch() / "no-such-folder" / "x.png";
  EXPECT_NE(host::writeShot(pc, bad.string()), "");
  EXPECT_FALSE(fs::exists(bad));
}

}  // namespace
