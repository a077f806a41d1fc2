// The 4:3 picture in a window of any size.
#include <gtest/gtest.h>

#include <memory>
#include <vector>

#include "host/sdl_screen.h"

namespace {

TEST(Letterbox, KeepsFourToThreeCentredInAnyWindow) {
  struct Case {
    int w, h;
    host::Rect r;
  };
  const std::vector<Case> cases = {
      {640, 480, {0, 0, 640, 480}},       {1280, 960, {0, 0, 1280, 960}},
      {1920, 1080, {240, 0, 1440, 1080}},  // wide: bars left and right
      {800, 1000, {0, 200, 800, 600}},     // tall: bars above and below
      {641, 481, {0, 0, 641, 480}},       {0, 480, {}},
  };
  for (const Case& c : cases) EXPECT_EQ(host::letterbox(c.w, c.h), c.r) << c.w << "x" << c.h;
}

TEST(Letterbox, FittingScaleIsTheLargestWholeMultiple) {
  EXPECT_EQ(host::fittingScale(1920, 1080 - 64), 2);
  EXPECT_EQ(host::fittingScale(3840, 2160 - 64), 4);
  EXPECT_EQ(host::fittingScale(1280, 959), 1);
  EXPECT_EQ(host::fittingScale(300, 200), 1);  // never below 1
}

// A frame scaled over the picture of the one before it, lines that changed only, is the same
// picture as the frame scaled whole: at a whole multiple, at the 2.4 lines of 640x480 per frame
// line, and at a size where neighbouring shown lines share frame lines unevenly.
TEST(SharpScale, ScalingTheChangedLinesGivesTheWholePicture) {
  auto before = std::make_unique<pc::Frame>();
  for (std::size_t i = 0; i < before->pixels.size(); ++i)
    before->pixels[i] = static_cast<std::uint32_t>(i * 2654435761u) & 0xFFFFFFu;
  auto after = std::make_unique<pc::Frame>(*before);
  const int changedLines[] = {0, 24, 25, 31, 199};  // the edges, a text row's first and last lines
  for (int y : changedLines)
    for (int x = 200; x < 208; ++x) after->pixels[static_cast<std::size_t>(y * pc::Frame::kWidth + x)] ^= 0x00FF00u;

  struct Size {
    int w, h;
  };
  for (const Size sz : {Size{1280, 400}, Size{640, 480}, Size{1003, 751}}) {
    SCOPED_TRACE(std::to_string(sz.w) + "x" + std::to_string(sz.h));
    const auto count = static_cast<std::size_t>(sz.w) * static_cast<std::size_t>(sz.h);
    std::vector<std::uint32_t> whole(count), partial(count);
    auto bytes = [](std::vector<std::uint32_t>& v) { return reinterpret_cast<std::uint8_t*>(v.data()); };
    const host::LineRange all = host::sharpScale(*after, sz.w, sz.h, bytes(whole), sz.w * 4);
    EXPECT_EQ(all.first, 0);
    EXPECT_EQ(all.last, sz.h);
    host::sharpScale(*before, sz.w, sz.h, bytes(partial), sz.w * 4);
    const host::LineRange some = host::sharpScale(*after, sz.w, sz.h, bytes(partial), sz.w * 4, before.get());
    EXPECT_TRUE(partial == whole);
    EXPECT_EQ(some.first, 0);
    EXPECT_EQ(some.last, sz.h);  // line 199 changed too
    // One changed line in the middle: only the few shown lines made of it are written.
    auto one = std::make_unique<pc::Frame>(*before);
    one->pixels[100 * pc::Frame::kWidth + 5] ^= 1;
    host::sharpScale(*before, sz.w, sz.h, bytes(partial), sz.w * 4);
    const host::LineRange few = host::sharpScale(*one, sz.w, sz.h, bytes(partial), sz.w * 4, before.get());
    EXPECT_GT(few.first, 0);
    EXPECT_LE(few.last - few.first, sz.h / pc::Frame::kHeight + 2);
    const host::LineRange differ = host::shownLinesThatDiffer(*one, *before, sz.h);
    EXPECT_EQ(differ.first, few.first);
    EXPECT_EQ(differ.last, few.last);
    // Nothing changed: nothing written.
    const host::LineRange none = host::sharpScale(*after, sz.w, sz.h, bytes(partial), sz.w * 4, after.get());
    EXPECT_EQ(none.first, none.last);
  }
}

}  // namespace
