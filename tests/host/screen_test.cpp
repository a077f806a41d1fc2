// The 4:3 picture in a window of any size.
#include <gtest/gtest.h>

#include <vector>

#include "host/sdl_screen.h"

namespace {

TEST(Letterbox, KeepsFourToThreeCentredInAnyWindow) {
  struct Case {
    int w, h;
    host::Rect r;
  };
  const std::vector<Case> cases = {
      {640, 480, {0, 0, 640, 480}},
      {1280, 960, {0, 0, 1280, 960}},
      {1920, 1080, {240, 0, 1440, 1080}},  // wide: bars left and right
      {800, 1000, {0, 200, 800, 600}},     // tall: bars above and below
      {641, 481, {0, 0, 641, 480}},
      {0, 480, {}},
  };
  for (const Case& c : cases) EXPECT_EQ(host::letterbox(c.w, c.h), c.r) << c.w << "x" << c.h;
}

TEST(Letterbox, FittingScaleIsTheLargestWholeMultiple) {
  EXPECT_EQ(host::fittingScale(1920, 1080 - 64), 2);
  EXPECT_EQ(host::fittingScale(3840, 2160 - 64), 4);
  EXPECT_EQ(host::fittingScale(1280, 959), 1);
  EXPECT_EQ(host::fittingScale(300, 200), 1);  // never below 1
}

}  // namespace
