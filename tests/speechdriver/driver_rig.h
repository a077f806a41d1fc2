// A headless machine with the board's bus trace, a work folder of its own holding a small test
// basis, and the speech driver installed (the default basis path points into the folder too, so
// a test decides which of the two exists).
#pragma once

#include <unistd.h>

#include <array>
#include <cstdint>
#include <filesystem>
#include <fstream>
#include <memory>
#include <span>
#include <string>
#include <vector>

#include "common/speech/assembly.h"
#include "speechdriver/speech_driver.h"
#include "tests/support/board_rig.h"

namespace drivertest {

// Phonemes of the test basis.
inline constexpr std::uint8_t kVowel = 0;      // voiced: a ramp -60..+60
inline constexpr std::uint8_t kHiss = 1;       // voiceless noise
inline constexpr std::uint8_t kOther = 2;      // voiced: a steeper, inverted ramp
inline constexpr std::uint8_t kSilentOne = 9;  // never written: an all-zero voiced period

inline std::array<std::uint8_t, speech::kBasisBytes> testBasis() {
  std::array<std::uint8_t, speech::kBasisBytes> b{};
  for (int i = 0; i < 128; ++i) {
    b[kVowel * 128 + i] = static_cast<std::uint8_t>(-60 + (i * 120) / 127);
    b[kOther * 128 + i] = static_cast<std::uint8_t>(90 - (i * 180) / 127);
  }
  b[kVowel * 128] &= 0xFE;
  b[kOther * 128] &= 0xFE;
  std::uint32_t noise = 12345;
  for (int i = 0; i < 64; ++i) {
    noise = noise * 1103515245u + 12345u;
    b[kHiss * 128 + i] = static_cast<std::uint8_t>((noise >> 16) % 61 - 30);
  }
  b[kHiss * 128] |= speech::kVoicelessFlag;
  return b;
}

inline void writeFile(const std::filesystem::path& p, std::span<const std::uint8_t> bytes) {
  std::filesystem::create_directories(p.parent_path());
  std::ofstream out(p, std::ios::binary | std::ios::trunc);
  out.write(reinterpret_cast<const char*>(bytes.data()), static_cast<std::streamsize>(bytes.size()));
}

struct DriverRig {
  explicit DriverRig(bool withLocalBasis = true)
      : dir(makeDir()), rig(config(dir)), driver(rig.pc, dir / "beside-the-programs" / "BASREZ.C7") {
    if (withLocalBasis) writeFile(dir / "BASREZ.C7", testBasis());
    driver.install();
  }
  ~DriverRig() {
    std::error_code ec;
    std::filesystem::remove_all(dir, ec);
  }

  static std::filesystem::path makeDir() {
    static int counter = 0;
    auto d = std::filesystem::temp_directory_path() /
             ("speechdriver_test_" + std::to_string(::getpid()) + "_" + std::to_string(++counter));
    std::filesystem::create_directories(d);
    return d;
  }
  static pc::PcConfig config(const std::filesystem::path& d) {
    pc::PcConfig c;
    c.workDir = d;
    return c;
  }

  // Bytes put into a DOS block of their own: their address.
  pc::FarPtr place(std::span<const std::uint8_t> bytes) {
    const std::uint16_t seg = rig.allocate(static_cast<std::uint32_t>(bytes.size()) + 1);
    for (std::size_t i = 0; i < bytes.size(); ++i) rig.pc.mem.at(seg, static_cast<std::uint16_t>(i)) = bytes[i];
    return {seg, 0};
  }
  pc::FarPtr placeName(const std::string& name) {
    std::vector<std::uint8_t> z(name.begin(), name.end());
    z.push_back(0);
    return place(z);
  }

  std::filesystem::path dir;
  support::BoardRig rig;
  speechdriver::SpeechDriver driver;
};

// The data of the slot blocks written from trace index `from` on, silent blocks at the end cut.
inline std::vector<std::array<int, 8>> soundingBlocks(const support::BoardRig& rig, std::size_t from) {
  std::vector<std::array<int, 8>> out;
  for (const auto& b : rig.slotBlocks(from)) {
    std::array<int, 8> v{};
    std::copy(std::begin(b.values), std::end(b.values), v.begin());
    out.push_back(v);
  }
  while (!out.empty() && out.back() == std::array<int, 8>{}) out.pop_back();
  return out;
}

// A description image from a monotone period and (phoneme, attribute) pairs.
inline std::vector<std::uint8_t> description(std::uint8_t period,
                                             std::initializer_list<std::pair<std::uint8_t, std::uint8_t>> entries) {
  std::vector<std::uint8_t> out{period};
  for (auto [p, a] : entries) {
    out.push_back(p);
    out.push_back(a);
  }
  return out;
}

}  // namespace drivertest
