// How a recorded playback ends, as the ear judges it: where the sound last reached -40 dBFS,
// how long it took from there to fall below -60 dBFS for good, and how much recording follows.
// A sound that ends in silence falls within a few tens of milliseconds (its own quiet end and
// the board's fade); one that lingers (a block repeated as a tone, a level left in the
// DC-blocking stage) takes far longer or never does.
#pragma once

#include <cmath>
#include <cstddef>
#include <vector>

namespace boardtest {

struct PlaybackTail {
  double lastSoundS = -1;  // the last sample at -40 dBFS or more, in seconds (-1: none)
  double fallS = 0;        // from there to the last sample at -60 dBFS or more
  double silentForS = 0;   // the recording after that
};

inline PlaybackTail playbackTail(const std::vector<float>& x, int rateHz) {
  const auto lastAtLeast = [&](float level) {
    for (std::size_t i = x.size(); i-- > 0;)
      if (std::fabs(x[i]) >= level) return static_cast<double>(i);
    return -1.0;
  };
  PlaybackTail t;
  const double loud = lastAtLeast(0.01f), audible = lastAtLeast(0.001f);
  if (loud < 0) return t;
  t.lastSoundS = loud / rateHz;
  t.fallS = (audible - loud) / rateHz;
  t.silentForS = (static_cast<double>(x.size()) - audible) / rateHz;
  return t;
}

}  // namespace boardtest
