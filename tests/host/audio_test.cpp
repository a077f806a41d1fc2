// The sound paths without a sound card: the ring between the two threads, what the card's
// callback plays when the program is late, where the card is between callbacks, and how
// captured sound is found at a virtual time.
#include <gtest/gtest.h>

#include <cmath>
#include <thread>
#include <vector>

#include "host/sdl_audio_in.h"
#include "host/sdl_audio_out.h"
#include "host/sdl_audio_ring.h"
#include "pc/sound/audio.h"

namespace {

std::vector<float> ramp(std::size_t n, float from = 0) {
  std::vector<float> v(n);
  for (std::size_t i = 0; i < n; ++i) v[i] = from + static_cast<float>(i);
  return v;
}

TEST(SampleRing, KeepsOrderAcrossTheWrapAndRefusesWhatDoesNotFit) {
  host::SampleRing ring(6);  // rounded up to 8
  ASSERT_EQ(ring.capacity(), 8u);
  std::vector<float> out(8);
  float next = 0, expect = 0;
  // Uneven chunk sizes walk the indices around the end many times.
  for (int round = 0; round < 20; ++round) {
    const auto in = ramp(5, next);
    const std::size_t space = ring.capacity() - ring.fill();
    const std::size_t wrote = ring.write(in.data(), in.size());
    EXPECT_EQ(wrote, std::min<std::size_t>(5, space));
    next += static_cast<float>(wrote);
    const std::size_t got = ring.read(out.data(), static_cast<std::size_t>(3 + round % 3));
    for (std::size_t i = 0; i < got; ++i) ASSERT_EQ(out[i], expect++) << "round " << round;
  }
  // Full: a write takes only what fits, and nothing is overwritten.
  while (ring.fill() < 8) {
    const float x = next++;
    ring.write(&x, 1);
  }
  const float extra = -1;
  EXPECT_EQ(ring.write(&extra, 1), 0u);
  EXPECT_EQ(ring.read(out.data(), 8), 8u);
  for (float v : out) EXPECT_EQ(v, expect++);
}

TEST(SampleRing, TwoThreadsSeeEverySampleOnceInOrder) {
  host::SampleRing ring(256);
  constexpr int kTotal = 200'000;
  std::thread producer([&] {
    float v = 0;
    while (v < kTotal) {
      float chunk[37];
      int n = 0;
      for (; n < 37 && v + static_cast<float>(n) < kTotal; ++n) chunk[n] = v + static_cast<float>(n);
      std::size_t done = 0;
      while (done < static_cast<std::size_t>(n)) done += ring.write(chunk + done, static_cast<std::size_t>(n) - done);
      v += static_cast<float>(n);
    }
  });
  float expect = 0;
  std::vector<float> out(64);
  bool inOrder = true;
  while (expect < kTotal) {
    const std::size_t got = ring.read(out.data(), out.size());
    for (std::size_t i = 0; i < got; ++i) inOrder = inOrder && out[i] == expect++;
  }
  producer.join();
  EXPECT_TRUE(inOrder);
  EXPECT_EQ(ring.fill(), 0u);
}

TEST(PlaybackQueue, LateProgramGivesTheLastSampleFadingNeverOldData) {
  host::PlaybackQueue q;
  std::vector<float> out(64);
  // Before any sound the card plays silence and that is no under-run.
  q.render(out.data(), out.size(), 1);
  EXPECT_EQ(q.underruns(), 0u);
  for (float v : out) EXPECT_EQ(v, 0.0f);

  const std::vector<float> sound(100, 0.5f);
  q.push(sound.data(), sound.size());
  q.render(out.data(), 64, 1);  // all sound
  q.render(out.data(), 64, 1);  // 36 of sound, then the fade
  for (int i = 0; i < 36; ++i) EXPECT_EQ(out[static_cast<std::size_t>(i)], 0.5f);
  EXPECT_LT(out[36], 0.5f);
  EXPECT_GT(out[36], 0.49f);  // no step down: a click would be a jump
  for (std::size_t i = 37; i < 64; ++i) EXPECT_LT(out[i], out[i - 1]);
  EXPECT_EQ(q.underruns(), 1u);
  EXPECT_EQ(q.underrunFrames(), 28u);
  // Long enough late, the fade reaches silence (2 ms time constant: after 20 ms < 1e-4).
  for (int i = 0; i < 15; ++i) q.render(out.data(), 64, 1);
  EXPECT_LT(std::fabs(out[63]), 1e-4f);
  EXPECT_EQ(q.underruns(), 16u);
  // A paused machine lets the ring run dry without counting.
  q.setSuspended(true);
  q.render(out.data(), 64, 1);
  EXPECT_EQ(q.underruns(), 16u);
  EXPECT_EQ(q.framesPlayed(), 19u * 64u);
}

TEST(PlaybackQueue, TheCardMovesOnBetweenCallbacksButNotPastTheSound) {
  host::PlaybackQueue q;
  const std::vector<float> sound(1000, 0.1f);
  q.push(sound.data(), sound.size());
  EXPECT_EQ(q.aheadOfCard(0), 1000);  // no callback yet: all of it is ahead
  std::vector<float> out(256);
  const std::int64_t t = 1'000'000'000;
  q.render(out.data(), 256, t);
  // Right at the callback the card starts the buffer it took: 1000 ahead still.
  EXPECT_EQ(q.aheadOfCard(t), 1000);
  // 2 ms later it has played 96 of them.
  EXPECT_EQ(q.aheadOfCard(t + 2'000'000), 904);
  // Later than one buffer (a late callback): it cannot be past what it took.
  EXPECT_EQ(q.aheadOfCard(t + 50'000'000), 744);
  // A callback that under-runs takes the last 744; 1 ms on the card plays them, once they are
  // played it is not ahead of the sound by the fill that follows.
  std::vector<float> big(1024);
  q.render(big.data(), 1024, t + 60'000'000);
  EXPECT_NEAR(q.aheadOfCard(t + 61'000'000), 744 - 48, 3);  // the rate estimate moved a little
  EXPECT_EQ(q.aheadOfCard(t + 80'000'000), 0);
}

TEST(PlaybackQueue, TheCardsOwnRateIsLearnedFromItsCallbacks) {
  // A driver that takes 128 frames every 2 ms plays 64,000 frames a second, not 48,000.
  host::PlaybackQueue q;
  const std::vector<float> sound(16'000, 0.1f);
  q.push(sound.data(), sound.size());
  std::vector<float> out(128);
  std::int64_t t = 1'000'000'000;
  for (int i = 0; i < 100; ++i, t += 2'000'000) q.render(out.data(), 128, t);
  const std::int64_t last = t - 2'000'000;
  const std::int64_t queued = 16'000 - 100 * 128;
  // 1 ms after the last callback the card has played 64 of the 128 it took.
  EXPECT_NEAR(q.aheadOfCard(last + 1'000'000), queued + 128 - 64, 1);
}

TEST(PlaybackQueue, OnsetProbeTimesTheFirstSoundInsideTheBuffer) {
  host::PlaybackQueue q;
  std::vector<float> in(256, 0.0f);
  in[100] = 0.25f;
  q.push(in.data(), in.size());
  q.armOnsetProbe();
  std::vector<float> out(256);
  const std::int64_t callbackAt = 5'000'000'000;
  q.render(out.data(), 256, callbackAt);
  // Sample 100 of a buffer that starts playing at the callback leaves 100/48000 s later.
  EXPECT_EQ(q.onsetNs(), callbackAt + 100 * 1'000'000'000LL / 48'000);
  // Disarmed after the first: a later sound does not move it.
  q.push(in.data(), in.size());
  q.render(out.data(), 256, callbackAt + 1);
  EXPECT_EQ(q.onsetNs(), callbackAt + 100 * 1'000'000'000LL / 48'000);
}

constexpr std::int64_t kNsPerFrame = 1'000'000'000 / pc::kHostRateHz;  // 20,833

TEST(CaptureTimeline, ReadsAMarginBehindTheNewestFrameAndFollowsTime) {
  host::CaptureTimeline tl;
  EXPECT_EQ(tl.sampleAt(0), 0.0f);  // nothing captured yet: silence
  const auto first = ramp(4800);    // frame i holds the value i
  tl.capture(first.data(), first.size());
  const std::int64_t t0 = 3'000'000'000;
  const float at0 = tl.sampleAt(t0);
  EXPECT_EQ(at0, static_cast<float>(4800 - 1 - host::CaptureTimeline::kMarginFrames));
  // 1 ms of virtual time later: 48 frames on.
  EXPECT_NEAR(tl.sampleAt(t0 + 1'000'000), at0 + 48.0f, 1e-3);
  // Between two frames the value is interpolated.
  EXPECT_NEAR(tl.sampleAt(t0 + kNsPerFrame / 2), at0 + 0.5f, 0.01);
  EXPECT_EQ(tl.rebases(), 0u);
}

TEST(CaptureTimeline, RemapsWhenVirtualTimeRunsPastWhatWasCaptured) {
  host::CaptureTimeline tl;
  const auto first = ramp(4800);
  tl.capture(first.data(), first.size());
  tl.sampleAt(0);
  // Virtual time runs 100 ms ahead while the card delivered only 10 ms more.
  const auto more = ramp(480, 4800);
  tl.capture(more.data(), more.size());
  const float v = tl.sampleAt(100'000'000);
  EXPECT_EQ(tl.rebases(), 1u);
  EXPECT_EQ(v, static_cast<float>(5280 - 1 - host::CaptureTimeline::kMarginFrames));
}

}  // namespace
