// The loudest phonemes of the default basis at pitch periods from 50 to 179, played through the
// board as phonbase plays a phrase: the mix the front end hears never reaches full scale.
#include <gtest/gtest.h>

#include <algorithm>
#include <array>
#include <cmath>
#include <vector>

#include "basis_rig.h"
#include "common/analysis/held_phoneme.h"
#include "common/board/output_engine.h"
#include "pc/pc.h"
#include "tests/support/sound_measure.h"

namespace basistest {
namespace {

TEST(BasisOnTheBoard, LoudestPhonemesAtEveryPitchNeverClip) {
  const DefaultBasis& basis = defaultBasis();
  // The five periods whose held sums reach highest.
  std::vector<std::pair<int, int>> loudest;  // (largest sum, phoneme)
  for (int n = 0; n < basis.count; ++n) {
    std::array<std::int8_t, 128> p{};
    for (std::size_t i = 0; i < 128; ++i)
      p[i] = static_cast<std::int8_t>(basis.periods[static_cast<std::size_t>(n) * 128 + i]);
    loudest.emplace_back(analysis::worstHeldPeak(p), n);
  }
  std::sort(loudest.rbegin(), loudest.rend());
  loudest.resize(std::min<std::size_t>(loudest.size(), 5));

  // Each held for 50 ms at P 50, 55, ... 175 and 179, one after another in the work buffer.
  pc::Pc pc;
  const auto block = pc.dos.allocate(0x1000);
  ASSERT_TRUE(block.ok());
  const pc::SegmentView work(pc.mem, block.value);
  std::uint32_t at = 512;
  speech::AssemblyState state;
  for (const auto& [sum, n] : loudest)
    for (int P = 50; P <= 180; P += 5) {
      const auto x = assembleHeld(basis, n, std::min(P, 179), 500, state);
      for (double s : x)
        if (at < 0xFFF0)
          work.setU8(static_cast<std::uint16_t>(at++), static_cast<std::uint8_t>(static_cast<std::int8_t>(s)));
    }
  support::KeepSink sink;
  pc.board.setAudioSink(&sink);
  board::OutputEngine engine;
  engine.position = work.at(512);
  engine.remaining = static_cast<std::uint16_t>(at - 512);
  board::PlayBuffer(pc, engine, false, [](std::string_view) {});
  pc.board.sync();
  pc.board.setAudioSink(nullptr);
  ASSERT_GT(sink.samples.size(), 48000u);  // more than a second of sound was heard
  float peak = 0;
  for (float s : sink.samples) peak = std::max(peak, std::abs(s));
  EXPECT_LT(peak, 1.0f);
  EXPECT_GT(peak, 0.5f) << "the loudest phonemes are loud";
}

}  // namespace
}  // namespace basistest
